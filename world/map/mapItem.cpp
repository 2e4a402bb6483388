/*
 * Scales the button that a child panel shows down and up as a press, and tests screen points
 * against the object's 2D polygon. The panel and button are searched for on demand and kept once
 * found, so calls that come before Start work too. Finding the button also records its scale in
 * initScale, and both halves of the press go through ScaleTo, which measures from that record.
 */
#include "world/map/mapItem.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/tween/Tween.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UIPanel.h"

namespace world {

// initScale and the running tween are left out as well: the copy records the scale of its own
// button, and a shared tween handle would let one object's press kill the other's.
mapItem::mapItem(const mapItem& other)
    : CloneableComponent(other),
      upAniTime(other.upAniTime),
      downAniTime(other.downAniTime),
      upScaleRate(other.upScaleRate),
      downScaleRate(other.downScaleRate),
      pos(other.pos) {}

gui::Button* mapItem::getComponent() {
  if (!_mainView && sceneObject()) {
    engine::SceneObject* child = sceneObject()->FindChild(kPanelChild);
    _panel = child ? child->GetComponent<gui::UIPanel>() : nullptr;
    gui::UIComponent* ui = _panel ? _panel->ui() : nullptr;
    _mainView = dynamic_cast<gui::Button*>(ui);
    // The scale the presses start from is the button's own, taken when it is found.
    if (gui::Button* button = _mainView.get()) initScale = {button->scaleX(), button->scaleY(), 0};
  }
  return _mainView.get();
}

gui::UIPanel* mapItem::panel() {
  if (!_panel) getComponent();
  return _panel.get();
}

void mapItem::setSortingOrder(int order) {
  if (gui::UIPanel* p = panel()) p->SetSortingOrder(order, true);
}

int mapItem::GetSortingOrder() {
  gui::UIPanel* p = panel();
  return p ? p->sortingOrder() : 0;
}

bool mapItem::Isclick(engine::Vector3 screenPos) {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;  // between maps there may be none
  const engine::Vector3 world = camera->ScreenToWorldPoint(screenPos);
  checkPoint = {world.x, world.y};
  engine::PolygonCollider2D* shape = polygon.get();
  return shape && shape->OverlapPoint(checkPoint);
}

std::shared_ptr<engine::Tween> mapItem::ScaleTo(float rate, float duration) {
  gui::Button* button = getComponent();
  if (!button) return nullptr;
  if (auto running = scaleTween_.lock()) running->Kill();
  // The rates apply to initScale and not to the current scale, so interrupted presses do not add
  // up: a button found at 1.5 shrinks to 1.2 with a rate of 0.8, wherever the killed tween had
  // left it.
  std::shared_ptr<engine::Tween> tween = button->TweenScale({initScale.x * rate, initScale.y * rate}, duration);
  scaleTween_ = tween;
  return tween;
}

std::shared_ptr<engine::Tween> mapItem::DoDownAni() { return ScaleTo(downScaleRate, downAniTime); }

std::shared_ptr<engine::Tween> mapItem::DoUpAni() { return ScaleTo(upScaleRate, upAniTime); }

void mapItem::DoClickAni() {
  auto down = DoDownAni();
  if (!down) return;
  engine::Ref<mapItem> self(this);
  // The item may be destroyed before the shrink ends, so the callback holds a reference it can
  // test.
  down->OnComplete([self] {
    if (self) self->DoUpAni();
  });
}

void mapItem::Start() {
  if (!polygon && sceneObject()) polygon = sceneObject()->GetComponent<engine::PolygonCollider2D>();
  if (!getComponent()) initScale = {1, 1, 1};
}

void mapItem::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  upAniTime = fields.value("upAniTime", upAniTime);
  downAniTime = fields.value("downAniTime", downAniTime);
  upScaleRate = fields.value("upScaleRate", upScaleRate);
  downScaleRate = fields.value("downScaleRate", downScaleRate);
}

}  // namespace world
