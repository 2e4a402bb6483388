#pragma once
// The framework's script-facing API: build constants and channels, the Lua and game
// managers, the Lua helpers, the script-bound behaviours and Util.CallMethod.

namespace lua {
class State;
}

namespace Tessaro {

void BindFramework(lua::State& state);
// Adds BindFramework to the binding list as "framework" (after the engine's entry).
void RegisterFrameworkLuaBindings();

}  // namespace Tessaro
