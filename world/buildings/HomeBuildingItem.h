#pragma once
// The player's home building on a map: a day and a night version, one shown at a time.
//
// Template fields: "dayObj", "nightObj" (paths below the building).

#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/SceneObject.h"

namespace world {

class HomeBuildingItem final : public engine::CloneableComponent<HomeBuildingItem> {
 public:
  std::string_view className() const override { return "HomeBuildingItem"; }

  engine::Ref<engine::SceneObject> dayObj;
  engine::Ref<engine::SceneObject> nightObj;

  // Night shows the night version and hides the day one; day the other way round.
  void SetBuildToNight(bool value);

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  std::string dayPath_, nightPath_;
};

}  // namespace world
