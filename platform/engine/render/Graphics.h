#pragma once
// Image copies between render targets.

#include "platform/engine/render/RenderTexture.h"

namespace engine {

// A null destination is the screen, which the headless engine does not keep.
struct Graphics {
  // Nearest-pixel copy scaled to the destination's size.
  static void Blit(const RenderTexture* source, RenderTexture* destination);
};

}  // namespace engine
