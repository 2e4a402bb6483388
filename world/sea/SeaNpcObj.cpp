/*
 * Reads the NPC's id and two scene paths from its template, turns the paths into objects on
 * waking, and then switches between the two looks, tests points against the collider and writes
 * the name label. Deserialize must run before Awake, because Awake resolves only the paths stored
 * by then.
 */
#include "world/sea/SeaNpcObj.h"

#include <nlohmann/json.hpp>

#include "platform/gui/TextField.h"
#include "world/sea/detail/ScenePath.h"

namespace world {

void SeaNpcObj::setNpcOpen(bool value) {
  _hasOpne = value;
  if (notOpenState) notOpenState->SetActive(!value);
  if (hasOpenState) hasOpenState->SetActive(value);
}

bool SeaNpcObj::CheckPos(float x, float y) {
  // Looked up again on each call while none is held, so a collider added after the first test is
  // still found.
  if (!npcCollider && sceneObject()) npcCollider = sceneObject()->GetComponent<engine::BoxCollider2D>();
  if (!npcCollider) return false;
  checkPoint = {x, y};
  return npcCollider->OverlapPoint({x, y});
}

gui::UIComponent* SeaNpcObj::getComponent() {
  if (!_mainView && sceneObject()) {
    _panel = sceneObject()->GetComponentInChildren<gui::UIPanel>();
    if (_panel) _mainView = _panel->ui();
  }
  return _mainView.get();
}

void SeaNpcObj::SetNpcName(std::string_view name) {
  auto* view = getComponent();
  if (!view) return;
  if (auto* title = dynamic_cast<gui::TextField*>(view->GetChild("title"))) title->setText(std::string(name));
}

void SeaNpcObj::Awake() {
  if (!notOpenPath_.empty()) notOpenState = detail::ResolvePath(*this, notOpenPath_);
  if (!hasOpenPath_.empty()) hasOpenState = detail::ResolvePath(*this, hasOpenPath_);
}

void SeaNpcObj::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  npcId = detail::ReadPath(fields, "npcId", npcId);
  notOpenPath_ = detail::ReadPath(fields, "notOpenState", notOpenPath_);
  hasOpenPath_ = detail::ReadPath(fields, "hasOpenState", hasOpenPath_);
}

}  // namespace world
