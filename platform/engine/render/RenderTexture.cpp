#include "platform/engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/core/Engine.h"

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : Object("RenderTexture"), width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth),
      image_(width_, height_) {}

void RenderTexture::Clear(Color c) {
  const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  auto& pixels = image_.pixels;
  for (size_t i = 0; i < pixels.size(); i += 4) std::copy(px, px + 4, pixels.begin() + static_cast<std::ptrdiff_t>(i));
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depthBuffer) {
  return Engine::Get().Adopt(std::make_unique<RenderTexture>(width, height, depthBuffer));
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  if (texture && !texture->destroyed()) Engine::Get().Destroy(texture);
}

}  // namespace engine
