#pragma once

namespace lua {
class State;
}

namespace world {

// The map manager's script surface: MapMgr and its value type MapMgr.MapConfig.
void BindMapMgr(lua::State& state);

}  // namespace world
