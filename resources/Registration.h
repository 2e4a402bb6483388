#pragma once
// Registers the component classes of the resources library with the engine's
// registry. Called once at start-up by the app and by tests.

namespace Tessaro {

void RegisterResourcesComponents();

}  // namespace Tessaro
