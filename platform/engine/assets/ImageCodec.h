#pragma once
// PNG and JPEG decoding, PNG encoding. Decoded images come out bottom row first.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/assets/Image.h"

namespace engine {

// None (with the decoder's reason in *error when given) for bytes that are not a
// PNG or JPEG image or that exceed the size limit.
std::optional<ImageRGBA8> DecodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::vector<uint8_t> EncodePng(const ImageRGBA8& image);

// Decoded images larger than this many pixels are refused (a hostile header could
// ask for gigabytes).
inline constexpr int64_t kMaxImagePixels = int64_t{8192} * 8192;

}  // namespace engine
