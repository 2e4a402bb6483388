#pragma once
// A development aid: when the left mouse button is released over a 3D collider,
// logs the title of the button "n0" of the first active UI panel below the object
// hit. Main thread only.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace gui {
class UIComponent;
}

namespace world {

class MainRay final : public engine::CloneableComponent<MainRay> {
 public:
  static constexpr std::string_view kButtonChild = "n0";
  std::string_view className() const override { return "MainRay"; }

  engine::Ref<gui::UIComponent> mainUI;  // kept for the scene; not used

  void Update() override;
};

}  // namespace world
