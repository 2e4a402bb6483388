#pragma once
// Renders its camera at a reduced resolution: before each cull the camera gets a
// temporary target of its pixel size times the factor, taken off again after it
// rendered; the image step copies the picture through. Does nothing on an object
// without a camera, and holds no target for a factor of 1.

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraCallbacks.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/render/RenderTexture.h"

class CameraResolutionController : public engine::CloneableComponent<CameraResolutionController>,
                                   public engine::CameraCallbacks,
                                   public engine::ImageEffect {
 public:
  std::string_view className() const override { return "CameraResolutionController"; }

  void OnEnable() override;
  void OnPreCull() override;
  void OnPostRender() override;
  void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
  void OnDestroy() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  float m_RTScaleFactor = 0.7f;
  engine::Ref<engine::RenderTexture> targetRenderTexutre;
  int m_renderTargetWidth = 0;
  int m_renderTargetHeight = 0;
  float m_CurRTScaleFactor = 0;
  engine::Ref<engine::Camera> m_Camera;

 private:
  void ReleaseTarget();
};
