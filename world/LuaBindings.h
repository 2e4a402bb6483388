#pragma once
// The world library's script-facing API.

namespace lua {
class State;
}

namespace Tessaro {

void BindWorld(lua::State& state);
// Adds BindWorld to the binding list as "world" (after the framework's entry).
void RegisterWorldLuaBindings();

}  // namespace Tessaro
