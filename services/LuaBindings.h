#pragma once
// The services' script-facing API: the publishing-SDK bridge, the translation
// manager, achievements and leaderboards, and video playback.

namespace lua {
class State;
}

namespace Tessaro {

void BindServices(lua::State& state);
// Adds BindServices to the binding list as "services" (after the framework's entry).
void RegisterServicesLuaBindings();

}  // namespace Tessaro
