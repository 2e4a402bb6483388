#pragma once
// Tessaro.LuaBehaviour: the panel behaviour the panel manager adds to every panel.
// It forwards its events to the global script table named after its scene object
// (LoginPanel.Awake(obj), LoginPanel.Start(), LoginPanel.OnClick(...)), keeps script
// click handlers for engine UI buttons, and when destroyed releases the bundle its
// panel came from: the object's name lower-cased, less a trailing "panel"
// (LoginPanel → "login"). Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "core/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/lua/Value.h"

namespace Tessaro {

class LuaBehaviour : public View {
 public:
  static constexpr std::string_view kClassName = "Tessaro.LuaBehaviour";
  std::string_view className() const override { return kClassName; }

  // Script click handlers by the name of their button's object.
  std::map<std::string, lua::Function, std::less<>> buttons;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnClick();
  void OnClickEvent(engine::SceneObject* go);

  // Calls luafunc(go) on every click of go's button; nothing when either is none.
  // Throws std::invalid_argument when a handler is already kept under go's name and
  // when go has no button (nothing is kept then).
  void AddClick(engine::SceneObject* go, lua::Function luafunc);
  // Releases the handler kept under go's name: it never runs again.
  void RemoveClick(engine::SceneObject* go);
  void ClearClick();

  // The bundle a panel object of that name was created from.
  static std::string PanelBundleName(std::string_view objectName);

 private:
  struct Subscription {
    engine::Ref<engine::Button> button;
    int listener = 0;
  };
  void Unsubscribe(const std::string& name);

  std::map<std::string, Subscription, std::less<>> subscriptions_;
};

}  // namespace Tessaro
