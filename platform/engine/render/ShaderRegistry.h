#pragma once
// Shader names mapped to optional CPU kernels. Nothing compiles shaders here: a
// material whose shader has a kernel is drawn by that kernel, any other blit through
// a material copies. The kernels work on RGBA8 images, bottom row first.
//
// Built in, by name:
//   "Tessaro/Copy"            copy scaled to the destination (bilinear)
//   "Tessaro/MultiTapAverage" mean of bilinear taps at the blit's offsets (in source
//                             texels), e.g. blur passes
//   "Tessaro/BrushStamp"      stamps a disc of "_Color" (default white) with radius
//                             "_Radius" (fraction of the height, default 0.05) at
//                             "_UV" (x, y from 0 to 1, origin bottom left)
//   "Game/FullScreen",
//   "Tessaro/TexturedQuad"    fills the target with "_MainTex" over a quad's UVs

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/Image.h"
#include "platform/engine/core/Math.h"

namespace engine {

// What a kernel gets: the source (may be the destination itself), the material
// with its properties, and the texture-coordinate offsets of a multi-tap blit.
struct KernelCall {
  const ImageRGBA8* source = nullptr;
  ImageRGBA8* destination = nullptr;
  const Material* material = nullptr;
  std::span<const Vector2> taps;
};
using ShaderKernel = std::function<void(const KernelCall&)>;

class ShaderRegistry {
 public:
  static ShaderRegistry& Instance();
  void Register(std::string shader, ShaderKernel kernel);
  // None for a shader without a kernel.
  const ShaderKernel* Find(std::string_view shader) const;

 private:
  ShaderRegistry();
  std::vector<std::pair<std::string, ShaderKernel>> kernels_;
};

namespace kernels {
// Bilinear sample at texel coordinates (texel centres at .5), clamped to the edge.
void Sample(const ImageRGBA8& image, float x, float y, float out[4]);
void Copy(const ImageRGBA8& source, ImageRGBA8& destination);
void MultiTapAverage(const ImageRGBA8& source, ImageRGBA8& destination, std::span<const Vector2> taps);
void BrushStamp(ImageRGBA8& target, Vector2 uv, float radius, Color color);
// The quad spans the whole target; uvMin/uvMax are the texture coordinates at its
// bottom-left and top-right corners.
void TexturedQuad(const ImageRGBA8& texture, ImageRGBA8& target, Vector2 uvMin, Vector2 uvMax);
}  // namespace kernels

}  // namespace engine
