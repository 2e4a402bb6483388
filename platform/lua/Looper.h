#pragma once
// The per-frame looper: drives the scripts from the engine's frame loop by calling
// the global functions "Update"(deltaTime, unscaledDeltaTime), "LateUpdate"() and
// "FixedUpdate"(fixedDeltaTime) in the engine's phases, each only when the scripts
// define it. A script error ends that call (the engine logs it); the next frame
// calls again. Once its state is closed the looper does nothing.

#include <initializer_list>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/lua/State.h"
#include "platform/lua/Value.h"

namespace lua {

class Looper : public engine::Component {
 public:
  static constexpr std::string_view kClassName = "lua.Looper";
  std::string_view className() const override { return kClassName; }

  void SetState(State& state);

  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  // Calls the global `name` with the numbers given, when it is a function.
  void CallHook(const char* name, std::initializer_list<double> args);

  Table globals_;  // goes dead with the state
};

}  // namespace lua
