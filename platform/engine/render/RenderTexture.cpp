/*
 * Fills render targets with a colour and hands out temporary ones that the engine owns until their
 * release.
 */
#include "platform/engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/engine/core/Engine.h"

namespace engine {

namespace {
// Clamping before the scaling keeps the result within a byte: 1.7 gives 255, and 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// The image is sized from the raised members, not from the arguments, so width_ and height_ must
// stay declared before image_.
RenderTexture::RenderTexture(int width, int height, int depth)
    : Object("RenderTexture"), width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth),
      image_(width_, height_) {}

void RenderTexture::Clear(Color c) {
  const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  uint32_t word;
  std::memcpy(&word, px, 4);
  auto& pixels = image_.pixels;
  const size_t count = pixels.size() / 4;
  for (size_t i = 0; i < count; ++i) std::memcpy(pixels.data() + i * 4, &word, 4);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer) {
  return Engine::Get().Adopt(std::make_unique<RenderTexture>(width, height, depthBuffer));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (texture && !texture->destroyed()) Engine::Get().Destroy(texture);
}

}  // namespace engine
