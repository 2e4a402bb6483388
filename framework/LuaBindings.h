#pragma once
// The framework's script-facing API: build constants and channels, the Lua and game
// managers, the Lua helpers, the script-bound behaviours and Util.CallMethod; the
// static utilities of Tessaro.Util; the worker queue.

namespace lua {
class State;
}

namespace Tessaro {

void BindFramework(lua::State& state);
void BindUtilities(lua::State& state);
void BindThreads(lua::State& state);
// Adds them to the binding list as "framework", "framework.util" and
// "framework.threads" (after the engine's entry).
void RegisterFrameworkLuaBindings();

}  // namespace Tessaro
