/*
 * Moves pixels between CPU render targets and from the active target into a texture. The blits
 * that take a material look up a kernel by its shader name and run it, falling back to a plain
 * copy or a mean of taps; a destroyed target ends the call before an image is touched. Clear and
 * ReadPixels act on the target that RenderState holds as active, so that must be set before the
 * call.
 */
#include "platform/engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/core/Log.h"
#include "platform/engine/render/RenderState.h"
#include "platform/engine/render/ShaderRegistry.h"

namespace engine {

namespace {
bool Usable(const RenderTexture* t) { return t && !t->destroyed(); }
}  // namespace

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination) {
  if (!Usable(source) || !Usable(destination)) return;
  kernels::Copy(source->image(), destination->image());
}

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination, const Material* material) {
  // A null source is let through here, unlike in the plain copy, and reaches the kernel as a null
  // image. Without a kernel the call falls to the plain copy, which does nothing for a null
  // source.
  if (!Usable(destination) || (source && source->destroyed())) return;
  const ShaderKernel* kernel = material ? ShaderRegistry::Instance().Find(material->shader()) : nullptr;
  if (!kernel) return Blit(source, destination);
  (*kernel)(KernelCall{source ? &source->image() : nullptr, &destination->image(), material, {}});
}

void Graphics::BlitMultiTap(const RenderTexture* source, RenderTexture* destination, const Material* material,
                            std::span<const Vector2> offsets) {
  if (!Usable(source) || !Usable(destination)) return;
  const ShaderKernel* kernel = material ? ShaderRegistry::Instance().Find(material->shader()) : nullptr;
  if (kernel)
    (*kernel)(KernelCall{&source->image(), &destination->image(), material, offsets});
  else
    kernels::MultiTapAverage(source->image(), destination->image(), offsets);
}

void Graphics::Clear(bool, bool clearColor, Color color) {
  if (auto* target = RenderState::Get().active(); target && clearColor) target->Clear(color);
}

void Graphics::ReadPixels(Texture2D& into, Rect source, int destX, int destY) {
  auto& state = RenderState::Get();
  const RenderTexture* target = state.active();
  if (!target) {
    if (!state.screenReadLogged) Log::Warning("ReadPixels: the screen is not kept headless; nothing was read");
    state.screenReadLogged = true;
    return;
  }
  const ImageRGBA8& from = target->image();
  ImageRGBA8& to = into.image();
  // Floor keeps a start left of or below the image outside it: -0.5 becomes -1, where a cast would
  // give 0. The size is cut towards zero, so 2.9 reads 2 pixels and a negative size reads none.
  const int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  const bool opaque = into.format() == TextureFormat::RGB24;
  for (int j = 0; j < h; ++j) {
    const int fy = sy + j, ty = destY + j;
    if (fy < 0 || fy >= from.height || ty < 0 || ty >= to.height) continue;
    for (int i = 0; i < w; ++i) {
      const int fx = sx + i, tx = destX + i;
      // A skipped pixel still advances both sides, so clipping does not shift the rest: with sx =
      // -1 and destX = 0, source column 0 lands in column 1.
      if (fx < 0 || fx >= from.width || tx < 0 || tx >= to.width) continue;
      std::memcpy(to.At(tx, ty), from.At(fx, fy), 4);
      if (opaque) to.At(tx, ty)[3] = 255;
    }
  }
}

}  // namespace engine
