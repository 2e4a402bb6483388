#pragma once
// Image copies between render targets, clearing and reading back the active target.

#include <initializer_list>
#include <span>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/render/RenderTexture.h"

namespace engine {

// A null destination is the screen, which the headless engine does not keep.
struct Graphics {
  // Copy scaled to the destination's size (bilinear; exact at equal sizes).
  static void Blit(const RenderTexture* source, RenderTexture* destination);
  // Through a material: its shader's kernel when the registry has one, else a copy.
  // The source may be the destination (a brush drawn over its own target).
  static void Blit(const RenderTexture* source, RenderTexture* destination, const Material* material);
  // One tap per offset (in source texels); without a kernel for the material's
  // shader, the mean of the taps.
  static void BlitMultiTap(const RenderTexture* source, RenderTexture* destination, const Material* material,
                           std::span<const Vector2> offsets);
  static void BlitMultiTap(const RenderTexture* source, RenderTexture* destination, const Material* material,
                           std::initializer_list<Vector2> offsets) {
    BlitMultiTap(source, destination, material, std::span<const Vector2>(offsets.begin(), offsets.size()));
  }

  // Clears the active target (the depth buffer is not kept, so only colour acts).
  static void Clear(bool clearDepth, bool clearColor, Color color);
  // Copies a rectangle of the active target into the texture at (destX, destY);
  // parts outside either image are skipped, an RGB24 texture gets alpha 255. With
  // the screen active there is nothing to read: logged once, the texture is kept.
  static void ReadPixels(Texture2D& into, Rect source, int destX, int destY);
};

}  // namespace engine
