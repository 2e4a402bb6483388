#include "platform/engine/render/Graphics.h"

#include <cstdint>

namespace engine {

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination) {
  if (!source || !destination || source->destroyed() || destination->destroyed()) return;
  const int sw = source->width(), sh = source->height();
  const int dw = destination->width(), dh = destination->height();
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      destination->SetPixel(x, y, source->GetPixel(static_cast<int>(int64_t{x} * sw / dw), static_cast<int>(int64_t{y} * sh / dh)));
}

}  // namespace engine
