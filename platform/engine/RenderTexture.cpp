/*
 * Keeps an image in plain memory, four bytes per pixel in RGBA order, row after row, and copies
 * between such images. Colours are floats at the interface and bytes in storage, so a value read
 * back may differ slightly from the one written. Temporary textures belong to the engine from
 * creation until they are released.
 */
#include "platform/engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
// Clamping comes first so that the result fits a byte: 1.5 gives 255, and 0.5 gives 127.5, rounded
// to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : Object("RenderTexture"), width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

// Coordinates outside the image read the nearest edge pixel, whereas SetPixel ignores them.
Color RenderTexture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void RenderTexture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

void RenderTexture::Clear(Color c) {
  const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer) {
  return Engine::Get().Adopt(std::make_unique<RenderTexture>(width, height, depthBuffer));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (texture && !texture->destroyed()) Engine::Get().Destroy(texture);
}

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination) {
  if (!source || !destination || source->destroyed() || destination->destroyed()) return;
  const int sw = source->width(), sh = source->height();
  const int dw = destination->width(), dh = destination->height();
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      destination->SetPixel(x, y, source->GetPixel(x * sw / dw, y * sh / dh));
}

}  // namespace engine
