#pragma once
// The racing camera: fits its orthographic size to the road width and the screen
// shape. A screen of zero width or height leaves the camera alone until it has a size.

#include <string_view>

#include "platform/engine/core/Component.h"

class CameraForRacing final : public engine::CloneableComponent<CameraForRacing> {
 public:
  std::string_view className() const override { return "CameraForRacing"; }

  void SetRacingCamera();

  void Start() override;
  void Update() override;

 private:
  bool fitPending_ = false;
};
