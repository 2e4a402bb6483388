/*
 * Binds the component to a Lua instance and keeps touches on the UI away from the gesture
 * recognizers. Binding requires the script module, calls its New and hands the resulting table the
 * component, its transform and its scene object. Dispatches fetch that table through script(),
 * which tries the binding itself if the Lua state was not there on waking. The touch filter
 * captures no instance and finds its dispatcher through the static handle.
 */
#include "world/touch/LuaTouchDispatcher.h"

#include <nlohmann/json.hpp>

#include "core/ScriptHost.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Gestures.h"
#include "world/camera/UiTouchSupport.h"

namespace world {

engine::Ref<LuaTouchDispatcher> LuaTouchDispatcher::luaTouch;

void LuaTouchDispatcher::Awake() {
  InstallTouchFilter(engine::GestureDispatcher::Shared());
  if (Tessaro::ScriptHost::WithState()) Bind();
}

// triedName_ keeps its value, so a later dispatch does not bind the same script again.
void LuaTouchDispatcher::OnDestroy() { self_ = lua::Table(); }

void LuaTouchDispatcher::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("ScriptName"); it != fields.end() && it->is_string()) ScriptName = it->get<std::string>();
}

const lua::Table& LuaTouchDispatcher::script() {
  // An unset triedName_ differs from every name, the empty one included, so the first try always
  // goes ahead. Once an instance is held, changing ScriptName has no effect.
  if (!self_ && triedName_ != ScriptName && Tessaro::ScriptHost::WithState()) Bind();
  return self_;
}

bool LuaTouchDispatcher::Bind() {
  Tessaro::ScriptHost* host = Tessaro::ScriptHost::WithState();
  if (!host) return false;
  // Recorded only when a state exists, so earlier dispatches do not use up the try. Setting it
  // before the script runs means a failing script is logged once and not at each dispatch, and a
  // dispatch raised from within require or New does not start a second binding.
  triedName_ = ScriptName;
  if (ScriptName.empty()) {
    engine::Log::Error("LuaTouchDispatcher: the ScriptName must be set.");
    return false;
  }
  try {
    const lua::Value name(ScriptName);
    auto results = host->CallFunction("require", std::span<const lua::Value>(&name, 1));
    if (results.empty() || results[0].kind() != lua::Value::Kind::Table) {
      engine::Log::Errorf("LuaTouchDispatcher: script '{}' gives no table.", ScriptName);
      return false;
    }
    lua::Table module = results[0].AsTable();
    auto create = module.Get<lua::Value>("New");
    if (create.kind() != lua::Value::Kind::Function) {
      engine::Log::Errorf("LuaTouchDispatcher: script '{}' has no function 'New'.", ScriptName);
      return false;
    }
    // The module is passed as the first argument, as module:New() would do in Lua.
    auto instance = create.AsFunction().CallMulti(module);
    if (instance.empty() || instance[0].kind() != lua::Value::Kind::Table) {
      engine::Log::Errorf("LuaTouchDispatcher: 'New' of script '{}' gives no table.", ScriptName);
      return false;
    }
    self_ = instance[0].AsTable();
    self_.Set("transform", transform());
    self_.Set("vessa", sceneObject());
    self_.Set("behaviour", this);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Errorf("LuaTouchDispatcher: binding script '{}' failed: {}", ScriptName, e.what());
    // A throw while the fields are being set would otherwise leave a half-filled instance in use.
    self_ = lua::Table();
    return false;
  }
}

void LuaTouchDispatcher::dispaterTouchUI(engine::Vector3 pos, const engine::GestureRecognizer& ges) {
  if (ges.kind() != "tap") return;
  Call(EventNameTouchUI, pos);
}

LuaTouchDispatcher* LuaTouchDispatcher::GetTouchDispacher() {
  if (LuaTouchDispatcher* cached = luaTouch.get()) return cached;
  engine::Engine* engine = engine::Engine::TryGet();
  engine::SceneObject* map = engine ? engine->Find("/mapMgr") : nullptr;
  if (!map) return nullptr;
  auto* found = map->GetComponent<LuaTouchDispatcher>();
  // A null result is stored too, which leaves the cache empty and makes the next call look again.
  luaTouch = found;
  return found;
}

void LuaTouchDispatcher::InstallTouchFilter(engine::GestureDispatcher& gestures) {
  // True lets the recognizer have the touch and false withholds it; without an engine there is no
  // UI test to make, so the touch passes.
  gestures.SetTouchFilter([](engine::GestureRecognizer& recognizer, const engine::Touch& touch) {
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) return true;
    // The input's own UI test when one is installed, and the stage's hit test.
    if (!engine->input().IsOnUi(touch.position) && !UiTouchSupport::isTouchOnUI(touch.position)) return true;
    // The touch is withheld even when no dispatcher is found to report it.
    if (LuaTouchDispatcher* dispatcher = GetTouchDispacher())
      dispatcher->dispaterTouchUI(engine::Vector3{touch.position.x, touch.position.y, 0}, recognizer);
    return false;
  });
}

}  // namespace world
