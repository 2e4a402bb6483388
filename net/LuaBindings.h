#pragma once
// The socket subsystem's script-facing API: Pello.PelloClient, Tessaro.Util.IsIPv6,
// Tessaro.NetworkManager, Tessaro.ByteBuffer and Tessaro.Protocal. The event bus
// stays out of the scripts' reach.

namespace lua {
class State;
}

namespace Tessaro {

void BindNet(lua::State& state);
// Adds BindNet to the binding list as "net" (after the framework's entry).
void RegisterNetLuaBindings();

}  // namespace Tessaro
