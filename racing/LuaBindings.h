#pragma once
// The racing game's script-facing API: the track, its camera, the cars and the
// race event values.

namespace lua {
class State;
}

namespace Tessaro {

void BindRacing(lua::State& state);
// Adds BindRacing to the binding list as "racing".
void RegisterRacingLuaBindings();

}  // namespace Tessaro
