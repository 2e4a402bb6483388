#pragma once
// A building on a map. For now only what the UI's model holder calls.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class BuildingItem final : public engine::CloneableComponent<BuildingItem> {
 public:
  std::string_view className() const override { return "BuildingItem"; }

  void SetBuildToNight(bool) {}
};

}  // namespace world
