/*
 * Makes the named package component, takes it over from the stage and hangs it under the panel's
 * own container node. Awake tries first and ui() tries again, so names set later still work.
 */
#include "platform/gui/UIPanel.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/Log.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"

namespace gui {

// The made UI and the record of the last try are not copied, so a clone builds its own component.
// A pending sorting order counts as applied in the clone.
UIPanel::UIPanel(const UIPanel& other)
    : CloneableComponent(other),
      packageName(other.packageName),
      componentName(other.componentName),
      sortingOrder_(other.sortingOrder_),
      appliedSortingOrder_(other.sortingOrder_) {}

UIPanel::~UIPanel() {
  if (ui_) ui_->displayObject().RemoveFromParent();
}

void UIPanel::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  packageName = fields.value("packageName", packageName);
  componentName = fields.value("componentName", componentName);
  sortingOrder_ = appliedSortingOrder_ = fields.value("sortingOrder", sortingOrder_);
}

void UIPanel::Awake() { CreateUI(); }

void UIPanel::CreateUI() {
  // One try per pair of names: a missing component is not looked for every frame.
  std::string key = packageName + "/" + componentName;
  if (ui_ || packageName.empty() || componentName.empty() || key == triedFor_) return;
  // Recorded before the attempt, so a failure is retried only after a name changes.
  triedFor_ = key;
  auto* object = UIPackage::CreateObject(packageName, componentName);
  if (!object) return;
  if (!dynamic_cast<UIComponent*>(object)) {
    engine::Log::Warning("UI panel: " + packageName + "/" + componentName + " is not a component");
    object->Dispose();
    return;
  }
  ui_ = object->Detach();
  container_.AddChild(&ui_->displayObject());
}

UIComponent* UIPanel::ui() {
  CreateUI();
  // A component destroyed elsewhere is not remade, because ui_ stays set.
  if (ui_ && ui_->destroyed()) return nullptr;
  return static_cast<UIComponent*>(ui_.get());
}

void UIPanel::SetSortingOrder(int order, bool applyNow) {
  sortingOrder_ = order;
  if (applyNow) appliedSortingOrder_ = order;
}

void UIPanel::LateUpdate() { appliedSortingOrder_ = sortingOrder_; }

void UIPanel::OnDestroy() {
  if (ui_ && !ui_->destroyed()) ui_->Dispose();
}

}  // namespace gui
