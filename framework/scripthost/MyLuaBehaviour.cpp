/*
 * Ties an engine component to a Lua object and passes engine events into it. Awake takes the
 * globals table, then loadScript goes through require, the module's "New" and bindScript to fill
 * self_. Each event then looks up its function through Method and calls it with self_ as the first
 * argument. While self_ or luaState_ is not valid, Method returns an empty function, which turns
 * the events into no-ops.
 */
#include "framework/scripthost/MyLuaBehaviour.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "framework/startup/AppFacade.h"
#include "framework/scripthost/CallMethod.h"
#include "framework/scripthost/LuaManager.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"

lua::State* MyLuaBehaviour::GetMainLuaState() {
  auto* manager = Tessaro::Util::LuaManagerWithState();
  return manager ? manager->lua.get() : nullptr;
}

void MyLuaBehaviour::Awake() {
  lua::State* state = GetMainLuaState();
  if (!state) return;  // unbound for good
  // Kept even when no script is named, so that a later loadScript can still bind. The script's own
  // "Awake" runs only from here, not after such a late load.
  luaState_ = state->Globals();
  if (ScriptName.empty()) return;
  if (loadScript(ScriptName)) CallLuaMethod("Awake");
}

bool MyLuaBehaviour::loadScript(std::string_view scriptName) {
  if (scriptName.empty()) {
    engine::Log::Error("The ScriptName must be set.");
    return false;
  }
  // Stored before anything can fail: after a failed load the component carries the new name, while
  // self_ keeps the instance it had.
  ScriptName = std::string(scriptName);
  lua::Value module = require(ScriptName);
  // A module that returns nothing comes back from `require` as true.
  if (module.kind() != lua::Value::Kind::Table) {
    engine::Log::Errorf("Invalid script file '{}', metatable needed as a result.", ScriptName);
    return false;
  }
  const lua::Table& table = module.AsTable();
  // Read as a plain value so that two cases stay apart: a missing "New" is logged and gives false,
  // one of the wrong type throws.
  lua::Value create = table.Get<lua::Value>("New");
  if (create.isNil()) {
    engine::Log::Errorf("Invalid metatable of script '{}', function 'New' needed.", ScriptName);
    return false;
  }
  if (create.kind() != lua::Value::Kind::Function)
    throw lua::TypeError(fmt::format("'New' of script '{}' is a {}, not a function", ScriptName, create.typeName()));
  // The module table goes in as the first argument, as in the script call module:New().
  auto instance = create.AsFunction().Call<std::optional<lua::Table>>(table);
  if (!instance) {
    engine::Log::Errorf("Invalid 'New' method of script '{}', a return value needed.", ScriptName);
    return false;
  }
  bindScript(std::move(*instance));
  return true;
}

lua::Value MyLuaBehaviour::require(std::string_view fileName) {
  // The handle is not valid before Awake has found a state, nor after that state has closed.
  if (!luaState_.valid()) throw lua::StateClosed();
  lua::Value function = luaState_.Get<lua::Value>("require");
  if (function.kind() != lua::Value::Kind::Function) throw lua::TypeError("the scripts have no 'require'");
  auto results = function.AsFunction().CallMulti(fileName);
  // Only the first result counts; any further ones are dropped.
  return results.empty() ? lua::Value() : std::move(results.front());
}

void MyLuaBehaviour::bindScript(lua::Table script) {
  self_ = std::move(script);
  if (!self_) return;
  self_.Set("transform", transform());
  self_.Set("vessa", sceneObject());
  self_.Set("behaviour", this);
}

// Looked up again for every call, so a function that a script swaps into the instance takes effect
// at the next event.
lua::Function MyLuaBehaviour::Method(std::string_view func) const {
  if (!self_.valid() || !luaState_.valid()) return {};
  lua::Value method = self_.Get<lua::Value>(func);
  if (method.isNil()) return {};
  if (method.kind() != lua::Value::Kind::Function)
    throw lua::TypeError(fmt::format("'{}' of script '{}' is a {}, not a function", func, ScriptName,
                                     method.typeName()));
  return method.AsFunction();
}

std::vector<lua::Value> MyLuaBehaviour::CallLuaMethod(std::string_view func, std::span<const lua::Value> args) {
  lua::Function function = Method(func);
  if (!function) return {};
  std::vector<lua::Value> all;
  // One more slot for the instance: two arguments a and b make three values, self_, a, b.
  all.reserve(args.size() + 1);
  all.emplace_back(self_);
  all.insert(all.end(), args.begin(), args.end());
  return function.CallValues(all);
}

void MyLuaBehaviour::Start() { CallLuaMethod("Start"); }
void MyLuaBehaviour::OnEnable() { CallLuaMethod("OnEnable"); }
void MyLuaBehaviour::OnDisable() { CallLuaMethod("OnDisable"); }

void MyLuaBehaviour::OnCollisionEnter(const engine::Collision& collision) {
  if (sceneObject() && sceneObject()->activeSelf()) CallLuaMethod("OnCollisionEnter", collision);
}

void MyLuaBehaviour::OnCollisionStay(const engine::Collision& collision) {
  if (sceneObject() && sceneObject()->activeSelf()) CallLuaMethod("OnCollisionStay", collision);
}

void MyLuaBehaviour::OnDestroy() {
  // The instance goes even when its OnDestroy fails.
  struct Release {
    // A reference, so the destructor empties the member itself and not a copy.
    lua::Table& self;
    ~Release() {
      self.Release();
      self = lua::Table();
    }
  } release{self_};
  CallLuaMethod("OnDestroy");
}

void MyLuaBehaviour::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  // A missing or non-string entry leaves the name as it was.
  if (auto it = fields.find("ScriptName"); it != fields.end() && it->is_string()) ScriptName = it->get<std::string>();
}

std::unique_ptr<engine::Component> MyLuaBehaviour::Clone() const {
  // std::make_unique cannot reach the protected copy constructor, hence the plain new.
  return std::unique_ptr<engine::Component>(new MyLuaBehaviour(*this));
}
