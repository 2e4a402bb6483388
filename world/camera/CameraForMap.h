#pragma once
// The city map's camera controller (on the main camera while a city map is up).
// For now only the members the map manager calls; its gestures come next.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Routine.h"
#include "world/map/MapMgrConfig.h"

namespace world {

class CameraForMap final : public engine::CloneableComponent<CameraForMap> {
 public:
  std::string_view className() const override { return "CameraForMap"; }

  float mapWidth = 45.06f;
  float mapHeight = 39.02f;
  float minScale = 5.5f;
  float maxScale = 15;

  void SetNowMapConfig(const MapMgrConfig&) {}
  void HandleBoundaryAndPosImmediately(float) {}
  engine::Routine HandleBoundaryAndPos(float orthographicSize, float aniTime, float waitSeconds);
};

}  // namespace world
