#pragma once
// The world's script-facing API: the sea map, its ship, its NPCs and its camera.

namespace lua {
class State;
}

namespace world {

void BindWorld(lua::State& state);
// Adds BindWorld to the binding list as "world".
void RegisterWorldLuaBindings();

}  // namespace world
