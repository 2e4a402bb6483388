#pragma once
// Registers the component classes of the services library with the engine's
// registry. Called once at start-up by the app and by tests.

namespace Tessaro {

void RegisterServicesComponents();

}  // namespace Tessaro
