/*
 * Forwards panel events to the script table named after the scene object and connects script
 * functions to button clicks. A click handler is recorded twice under the name of its button's
 * object: the function in buttons, the listener id in subscriptions_. AddClick fills both maps,
 * and RemoveClick and ClearClick release the function before Unsubscribe drops the listener.
 * OnDestroy clears the handlers first, then unloads the panel's bundle.
 */
#include "framework/scripthost/LuaBehaviour.h"

#include <fmt/format.h>

#include <stdexcept>

#include "framework/scripthost/CallMethod.h"
#include "framework/util/UtilPlatform.h"
#include "platform/engine/core/Log.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

std::string LuaBehaviour::PanelBundleName(std::string_view objectName) {
  std::string name(objectName);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  constexpr std::string_view kPanel = "panel";
  // "LoginPanel" becomes "loginpanel" and then "login"; a name without the ending is only
  // lower-cased. Only ASCII capitals are changed.
  if (name.ends_with(kPanel)) name.erase(name.size() - kPanel.size());
  return name;
}

void LuaBehaviour::Awake() { Util::CallMethod(sceneObject()->name(), "Awake", sceneObject()); }

void LuaBehaviour::Start() { Util::CallMethod(sceneObject()->name(), "Start"); }

void LuaBehaviour::OnClick() { Util::CallMethod(sceneObject()->name(), "OnClick"); }

void LuaBehaviour::OnClickEvent(engine::SceneObject* go) { Util::CallMethod(sceneObject()->name(), "OnClick", go); }

void LuaBehaviour::AddClick(engine::SceneObject* go, lua::Function luafunc) {
  if (!go || !luafunc) return;
  const std::string& name = go->name();
  // Handlers are keyed by object name, so two different buttons with the same name clash here as
  // well.
  if (buttons.contains(name))
    throw std::invalid_argument(fmt::format("AddClick: a click handler for '{}' is already added", name));
  auto* button = go->GetComponent<engine::Button>();
  if (!button) throw std::invalid_argument(fmt::format("AddClick: '{}' has no button", name));
  buttons.emplace(name, luafunc);
  // The listener holds a copy of the handler: releasing the kept one releases it too,
  // so a handler removed later can never run, whatever its registry slot holds next.
  engine::Ref<engine::SceneObject> target(go);
  int listener = button->AddClickListener([luafunc, target] {
    if (luafunc.valid()) luafunc.Call(target.get());
  });
  subscriptions_[name] = Subscription{engine::Ref<engine::Button>(button), listener};
}

void LuaBehaviour::RemoveClick(engine::SceneObject* go) {
  if (!go) return;
  auto it = buttons.find(go->name());
  if (it == buttons.end()) return;
  it->second.Release();
  // The name passed is the key inside buttons, so that entry may only be erased after this call.
  Unsubscribe(it->first);
  buttons.erase(it);
}

void LuaBehaviour::ClearClick() {
  for (auto& [name, function] : buttons) {
    function.Release();
    Unsubscribe(name);
  }
  buttons.clear();
}

void LuaBehaviour::Unsubscribe(const std::string& name) {
  auto it = subscriptions_.find(name);
  if (it == subscriptions_.end()) return;
  // The button can be destroyed before its handler is removed; then there is no listener left to
  // take off and only the record is dropped.
  if (auto* button = it->second.button.get()) button->RemoveClickListener(it->second.listener);
  subscriptions_.erase(it);
}

void LuaBehaviour::OnDestroy() {
  ClearClick();
  const std::string name = sceneObject()->name();
  if (auto* resources = ResManager()) resources->UnloadAssetBundle(PanelBundleName(name), false);
  Util::ClearMemory();
  engine::Log::Infof("~{} was destroy!", name);
}

}  // namespace Tessaro
