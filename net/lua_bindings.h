#pragma once
// The script-facing classes of the socket subsystem: Pello.PelloClient,
// Tessaro.Util.IsIPv6, Tessaro.NetworkManager, Tessaro.ByteBuffer and
// Tessaro.Protocal. The event bus stays out of the scripts' reach.

namespace lua {
class State;
}

namespace Tessaro {

void RegisterNetBindings(lua::State& state);

}  // namespace Tessaro
