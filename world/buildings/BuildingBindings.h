#pragma once
// The buildings' and flags' script surface.

namespace lua {
class State;
}

namespace world {

void BindBuildings(lua::State& state);

}  // namespace world
