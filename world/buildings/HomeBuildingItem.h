#pragma once
// The player's home building on a map. For now only what map objects call.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class HomeBuildingItem final : public engine::CloneableComponent<HomeBuildingItem> {
 public:
  std::string_view className() const override { return "HomeBuildingItem"; }

  void SetBuildToNight(bool) {}
};

}  // namespace world
