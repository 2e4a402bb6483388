#pragma once
// The ship's heading: one of eight visuals is shown, chosen from the signs of the
// step the ship is about to take. The visuals are, in order: left, up-left, up,
// up-right, right, down-right, down, down-left.
//
// Template fields: "shipEffect" (paths of the visuals below the ship's object).

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/SceneObject.h"

namespace world {

class ShipDir final : public engine::CloneableComponent<ShipDir> {
 public:
  static constexpr std::string_view kWrongVisuals = "配置8个方向";

  std::string_view className() const override { return "ShipDir"; }

  std::vector<engine::Ref<engine::SceneObject>> shipEffect;

  // Turns toward the target cell; an equal cell changes nothing. Without exactly
  // eight visuals it logs kWrongVisuals (once for this ship) and keeps its look.
  void SetShipDir(int curx, int cury, int targetx, int targety);
  // Hides every visual, then shows the one at index when there is one.
  void SetShipEffect(int index);

  // The visual index for a step, or -1 for no step.
  static int HeadingOf(int dx, int dy);

  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  std::vector<std::string> effectPaths_;
  bool loggedWrongVisuals_ = false;
};

}  // namespace world
