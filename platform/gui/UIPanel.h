#pragma once
// Shows a package component in the world: a scene object component that makes the
// component named by packageName and componentName on first use and keeps it (the
// panel owns its UI). The sorting order says where the panel draws among the
// world's renderers; a change takes effect at the end of the frame's LateUpdate,
// or at once when asked to apply now.
//
// Template fields: "packageName", "componentName", "sortingOrder".

#include <memory>
#include <string>

#include "platform/engine/core/Component.h"
#include "platform/gui/UIComponent.h"

namespace gui {

class UIPanel final : public engine::CloneableComponent<UIPanel> {
 public:
  UIPanel() = default;
  UIPanel(const UIPanel& other);
  ~UIPanel() override;
  std::string_view className() const override { return "UIPanel"; }

  std::string packageName;
  std::string componentName;

  // The panel's component; none when the package or component is missing.
  UIComponent* ui();
  // The container node the component hangs under (world space, not the stage's).
  DisplayNode& container() { return container_; }

  int sortingOrder() const { return sortingOrder_; }
  // The order the panel draws with now.
  int appliedSortingOrder() const { return appliedSortingOrder_; }
  void SetSortingOrder(int order, bool applyNow);

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  void CreateUI();
  DisplayNode container_{"UIPanel"};
  std::unique_ptr<UIObject> ui_;
  std::string triedFor_;
  int sortingOrder_ = 0;
  int appliedSortingOrder_ = 0;
};

}  // namespace gui
