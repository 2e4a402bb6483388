/*
 * Converts between stored bytes and float colors; outside the image, reads give the clear color
 * and writes are ignored.
 */
#include "platform/engine/assets/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color ImageRGBA8::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  const uint8_t* p = At(x, y);
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ImageRGBA8::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  // 0.5 becomes 127.5 and rounds to 128; clamping first keeps the result within a byte.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  uint8_t* p = At(x, y);
  p[0] = byte(c.r);
  p[1] = byte(c.g);
  p[2] = byte(c.b);
  p[3] = byte(c.a);
}

}  // namespace engine
