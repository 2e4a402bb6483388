#pragma once

namespace lua {
class State;
}

namespace world {

// The NPC cars' script surface: NpcManager, NpcController and CarLight.
void BindNpc(lua::State& state);

}  // namespace world
