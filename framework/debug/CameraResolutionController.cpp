#include "framework/debug/CameraResolutionController.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/render/Graphics.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/SceneTree.h"

void CameraResolutionController::OnEnable() { m_Camera = sceneObject()->GetComponent<engine::Camera>(); }

void CameraResolutionController::ReleaseTarget() {
  if (auto* held = targetRenderTexutre.get()) engine::RenderTexture::ReleaseTemporary(held);
  targetRenderTexutre.reset();
  m_renderTargetWidth = 0;
  m_renderTargetHeight = 0;
}

void CameraResolutionController::OnPreCull() {
  engine::Camera* camera = m_Camera.get();
  if (!camera) return;
  if (m_CurRTScaleFactor != m_RTScaleFactor) {
    m_CurRTScaleFactor = m_RTScaleFactor;
    ReleaseTarget();
    if (!std::isfinite(m_RTScaleFactor) || m_RTScaleFactor <= 0) {
      engine::Log::Warningf("CameraResolutionController: scale factor {} is not positive; rendering at full size",
                            m_RTScaleFactor);
    } else if (m_RTScaleFactor != 1.0f) {
      // Single precision, as the factor is stored: 1920 x 0.7 gives 1344.
      m_renderTargetWidth = static_cast<int>(std::floor(static_cast<float>(camera->pixelWidth()) * m_RTScaleFactor));
      m_renderTargetHeight = static_cast<int>(std::floor(static_cast<float>(camera->pixelHeight()) * m_RTScaleFactor));
      targetRenderTexutre = engine::RenderTexture::GetTemporary(m_renderTargetWidth, m_renderTargetHeight, 24);
    }
  }
  if (auto* held = targetRenderTexutre.get()) camera->setTargetTexture(held);
}

void CameraResolutionController::OnPostRender() {
  // Only a target this component set is taken off again.
  if (auto* camera = m_Camera.get(); camera && targetRenderTexutre) camera->setTargetTexture(nullptr);
}

void CameraResolutionController::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
  engine::Graphics::Blit(source, destination);
}

void CameraResolutionController::OnDestroy() { ReleaseTarget(); }

void CameraResolutionController::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("m_RTScaleFactor"); it != fields.end() && it->is_number())
    m_RTScaleFactor = it->get<float>();
}
