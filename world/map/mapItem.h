#pragma once
// A clickable map object with a press animation: its 2D polygon collider is the
// click shape, and the UI button its child "UIPanel" shows in the world is what
// shrinks and grows. Scripts drive it. Main thread only.
//
// Template fields: "upAniTime", "downAniTime", "upScaleRate", "downScaleRate".

#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class PolygonCollider2D;
class Tween;
}  // namespace engine

namespace gui {
class Button;
class UIPanel;
}  // namespace gui

namespace world {

class mapItem final : public engine::CloneableComponent<mapItem> {
 public:
  static constexpr std::string_view kPanelChild = "UIPanel";
  std::string_view className() const override { return "mapItem"; }

  mapItem() = default;
  // A copy keeps the settings; the button, panel and click shape it finds are its
  // own, on its first frame.
  mapItem(const mapItem& other);

  engine::Ref<gui::Button> _mainView;
  engine::Ref<gui::UIPanel> _panel;
  engine::Ref<engine::PolygonCollider2D> polygon;
  // The button's scale when it was first found (z = 0); (1, 1, 1) without a button.
  engine::Vector3 initScale{0, 0, 0};
  float upAniTime = 0.05f;
  float downAniTime = 0.05f;
  float upScaleRate = 1.0f;
  float downScaleRate = 0.8f;
  engine::Vector3 pos{0, 0, 0};
  // World point of the last click test.
  engine::Vector2 checkPoint{0, 0};

  // The button the panel shows; looks for it (and the panel) while there is none.
  gui::Button* getComponent();
  void setSortingOrder(int order);
  int GetSortingOrder();
  // Whether the screen point falls on the click shape, through the main camera.
  bool Isclick(engine::Vector3 screenPos);
  // The shrink to initScale x downScaleRate; none without a button.
  std::shared_ptr<engine::Tween> DoDownAni();
  // The grow to initScale x upScaleRate; none without a button.
  std::shared_ptr<engine::Tween> DoUpAni();
  // Shrink, then grow once the shrink completes.
  void DoClickAni();

  void Start() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  gui::UIPanel* panel();
  std::shared_ptr<engine::Tween> ScaleTo(float rate, float duration);
  // The press or release under way: a new one replaces it, so two presses never
  // pull the scale both ways.
  std::weak_ptr<engine::Tween> scaleTween_;
};

}  // namespace world
