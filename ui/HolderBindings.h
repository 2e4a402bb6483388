#pragma once
// The model holder's and the car fade's script surface.

namespace lua {
class State;
}

namespace Tessaro {

void BindModelHolder(lua::State& state);

}  // namespace Tessaro
