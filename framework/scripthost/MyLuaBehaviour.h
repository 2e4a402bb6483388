#pragma once
// A component bound to one script instance table. On waking it requires the script
// module named by ScriptName, asks the module's "New" for an instance, writes
// "transform", "vessa" (its scene object) and "behaviour" (itself) into it, and from
// then on forwards its engine events to the instance's functions of the same names:
// "Awake", "Start", "OnEnable", "OnDisable", "OnCollisionEnter" and
// "OnCollisionStay" (only while its own object is active), "OnDestroy" (then the
// instance is released). A component that woke before the Lua state existed, or
// whose script failed to load, stays unbound and calls nothing. Main thread only.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Base.h"
#include "platform/engine/physics/Collision.h"
#include "platform/lua/State.h"
#include "platform/lua/Value.h"

class MyLuaBehaviour : public Base {
 public:
  static constexpr std::string_view kClassName = "MyLuaBehaviour";
  std::string_view className() const override { return kClassName; }

  MyLuaBehaviour() = default;

  // The module passed to `require` ("Logic.Player", "Logic/Player"); set on the
  // component (its description's "ScriptName") or by loadScript.
  std::string ScriptName;

  // The bound instance; none until bound and after destruction.
  const lua::Table& script() const { return self_; }

  // The Lua manager's state, or none before it exists.
  static lua::State* GetMainLuaState();

  // Requires, instantiates and binds; false (logged at error level) when the module
  // gives no table, has no "New", or "New" gives nothing.
  bool loadScript(std::string_view scriptName);
  // The script `require` of the module name: its value (nil when none). A script
  // error is a lua::ScriptError.
  lua::Value require(std::string_view fileName);
  // Binds the instance table and writes the three keys into it.
  void bindScript(lua::Table script);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // 3D collisions (physics code calls these).
  virtual void OnCollisionEnter(const engine::Collision& collision);
  virtual void OnCollisionStay(const engine::Collision& collision);

  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;
  // A clone carries the script name; it binds its own instance when it wakes.
  std::unique_ptr<engine::Component> Clone() const override;

 protected:
  MyLuaBehaviour(const MyLuaBehaviour& other) : Base(other), ScriptName(other.ScriptName) {}

  // self_[func](self_, args...): its results (empty when it returned nothing); none
  // when unbound or the instance has no such function. Throws lua::TypeError when
  // the value there is not a function, lua::ScriptError for a script error.
  std::vector<lua::Value> CallLuaMethod(std::string_view func, std::span<const lua::Value> args = {});
  template <typename... A>
    requires(sizeof...(A) > 0 &&
             !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const lua::Value>> && ...)))
  std::vector<lua::Value> CallLuaMethod(std::string_view func, A&&... args) {
    lua::Function function = Method(func);
    if (!function) return {};
    return function.CallMulti(self_, std::forward<A>(args)...);
  }

 private:
  lua::Function Method(std::string_view func) const;

  // The state's globals, taken on waking: a handle that goes dead with the state.
  lua::Table luaState_;
  lua::Table self_;
};
