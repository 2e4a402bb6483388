#pragma once
// CPU pixels behind textures: RGBA8, bottom row first like engine textures.

#include <cstdint>
#include <vector>

#include "platform/engine/core/Math.h"

namespace engine {

struct ImageRGBA8 {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, row 0 is the bottom row

  ImageRGBA8() = default;
  ImageRGBA8(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}

  bool empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
  const uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  friend bool operator==(const ImageRGBA8&, const ImageRGBA8&) = default;
};

}  // namespace engine
