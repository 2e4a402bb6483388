/*
 * Sizes the racing camera from the track width and screen shape, at the start and again from
 * Update while the screen has no size.
 */
#include "racing/CameraForRacing.h"

#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "racing/TrackMgr.h"

void CameraForRacing::Start() { SetRacingCamera(); }

void CameraForRacing::Update() {
  if (fitPending_) SetRacingCamera();
}

void CameraForRacing::SetRacingCamera() {
  TrackMgr* track = TrackMgr::inst();
  if (!track) return;
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  fitPending_ = w <= 0 || h <= 0;
  if (fitPending_) return;
  // A trackWidth of 720 on a 1080 by 1920 screen gives 1920 / 1080 * 7.2 * 0.5 = 6.4.
  const float size = static_cast<float>(h) / static_cast<float>(w) * track->trackWidth / 100 * 0.5f;
  if (auto* camera = sceneObject()->GetComponent<engine::Camera>()) camera->setOrthographicSize(size);
  transform()->setPosition({0, size, -5});
}
