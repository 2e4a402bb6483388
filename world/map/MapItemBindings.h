#pragma once
// Script access to the map items.

namespace lua {
class State;
}

namespace world {

void BindMapItems(lua::State& state);

}  // namespace world
