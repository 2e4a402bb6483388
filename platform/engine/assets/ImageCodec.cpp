/*
 * Compiles the stb image libraries into this unit and wraps them for memory buffers. Decoding
 * checks the header, then unpacks to RGBA and flips the rows; encoding flips them back by walking
 * the pixels backwards, so both directions keep the bottom row first in memory.
 */
#include "platform/engine/assets/ImageCodec.h"

#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Limits each side and must be defined before the include. The pixel limit in DecodeImage applies
// as well: 65536 x 1024 just fits, 65536 x 1025 does not.
#define STBI_MAX_DIMENSIONS 65536
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

std::optional<ImageRGBA8> DecodeImage(std::span<const uint8_t> bytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<ImageRGBA8> {
    if (error) *error = why;
    return std::nullopt;
  };
  // stb takes the length as an int, so larger buffers are refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return fail("no image data");
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  // Reads only the header, so an oversized image is refused before its pixels are allocated.
  if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return fail(stbi_failure_reason());
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxImagePixels) return fail("image too large");
  // The 4 asks for RGBA whatever the file holds; channels still receives the file's own count.
  stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
  if (!decoded) return fail(stbi_failure_reason());
  ImageRGBA8 image(w, h);
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, file row 0 lands in image row 2 and file row 2 in image row 0.
  for (int y = 0; y < h; ++y)  // files store the top row first
    std::memcpy(image.At(0, h - 1 - y), decoded + static_cast<size_t>(y) * row, row);
  stbi_image_free(decoded);
  return image;
}

std::vector<uint8_t> EncodePng(const ImageRGBA8& image) {
  std::vector<uint8_t> out;
  if (image.empty()) return out;
  const int stride = image.width * 4;
  // Hand the rows over top first by starting at the last row with a negative stride.
  const uint8_t* top = image.At(0, image.height - 1);
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appends, so the result is right however many pieces the writer delivers.
        auto* sink = static_cast<std::vector<uint8_t>*>(context);
        auto* bytes = static_cast<uint8_t*>(data);
        sink->insert(sink->end(), bytes, bytes + size);
      },
      &out, image.width, image.height, 4, top, -stride);
  return out;
}

}  // namespace engine
