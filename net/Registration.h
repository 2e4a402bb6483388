#pragma once
// Registers the component classes of the net library with the engine's registry
// (clientPelloApp, Tessaro.NetworkManager). Called once at start-up by the app and
// by tests.

namespace Tessaro {

void RegisterNetComponents();

}  // namespace Tessaro
