#pragma once
// Tessaro.PanelManager ("PanelManager"): opens a UI panel by cloning the template
// name + "Panel" from the bundle named after it (lower case) under the UI camera,
// gives it a script-bound behaviour, and closes it by name. Script-facing:
// CreatePanel, ClosePanel.

#include <set>
#include <string>
#include <string_view>

#include "core/Manager.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/lua/ScriptCallback.h"

namespace Tessaro {

class PanelManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.PanelManager";
  static constexpr std::string_view kUiCameraTag = "GuiCamera";
  std::string_view className() const override { return kClassName; }

  // The UI camera's transform (the object tagged "GuiCamera"); looked up again when
  // the remembered one is gone. None when the scene has no UI camera.
  engine::Transform* Parent();

  using PanelCallback = lua::ScriptCallback<engine::SceneObject*>;
  // Nothing happens while a panel of that name is open or being loaded. Throws
  // std::runtime_error when there is no UI camera.
  void CreatePanel(const std::string& name, PanelCallback func = {});
  // Throws std::runtime_error when there is no UI camera.
  void ClosePanel(const std::string& name);

  bool IsLoading(const std::string& name) const { return loading_.contains(name); }

 private:
  void OnLoaded(const std::string& name, engine::Object* loaded, PanelCallback func);

  engine::Ref<engine::Transform> parent;
  std::set<std::string, std::less<>> loading_;
};

}  // namespace Tessaro
