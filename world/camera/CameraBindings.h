#pragma once
// The city camera for the scripts: CameraForMap, its boundary array and the routine
// HandleBoundaryAndPos gives, and UiTouchSupport.

namespace lua {
class State;
}

namespace world {

void BindCamera(lua::State& state);

}  // namespace world
