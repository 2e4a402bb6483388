#pragma once
// A blur of everything its camera renders: the camera's image is taken down to an
// eighth of its width and height with four taps, blurred by two four-tap cone
// passes and copied to the destination. On its first frame the component looks its
// shader up by name and disables itself when the device runs no image effects or
// the shader is not there; the image then reaches its target unprocessed.

#include <span>
#include <string>

#include "platform/engine/assets/Image.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/render/CameraCallbacks.h"

namespace engine {
class Material;
class RenderTexture;
}  // namespace engine

class BlurBox final : public engine::CloneableComponent<BlurBox>, public engine::ImageEffect {
 public:
  // The toolkit's blur filter; its kernel averages the taps.
  static constexpr std::string_view kBlurFilterShader = "UI/BlurFilter";

  std::string_view className() const override { return "BlurBox"; }

  std::string BlurBoxShader;  // the shader found by name; empty when there is none
  engine::Ref<engine::Material> BlurBoxMaterial;
  float BlurSize = 0.5f;
  std::string shaderUrl{kBlurFilterShader};

  // Made on first use from the shader; none while there is no shader.
  engine::Material* material();
  void FourTapCone(engine::RenderTexture* source, engine::RenderTexture* dest, int iteration);
  void DownSample4x(engine::RenderTexture* source, engine::RenderTexture* dest);

  // The blurred buffer scaled up to the destination's size, bilinear like a plain
  // scaled copy (weights in 1/256, so a value may differ from it by one), each of
  // the small buffer's rows widened once.
  static void ScaleUp(const engine::ImageRGBA8& from, engine::ImageRGBA8& to);
  // The blur filter's kernel: the mean of bilinear taps at the offsets (source
  // texels) around each destination pixel's centre, in fixed point.
  static void MultiTap(const engine::ImageRGBA8& from, engine::ImageRGBA8& to, std::span<const engine::Vector2> taps);

  void Start() override;
  void OnDisable() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};
