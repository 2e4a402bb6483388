#pragma once
// The resources' script-facing API: the bundle URI helpers of Tessaro.Util, the
// resource manager and the records the game manager keeps (MaskInfo, Tessaro.ObjRes).

namespace lua {
class State;
}

namespace Tessaro {

void BindResources(lua::State& state);
// Adds BindResources to the binding list as "resources" (after the framework's entry).
void RegisterResourcesLuaBindings();

}  // namespace Tessaro
