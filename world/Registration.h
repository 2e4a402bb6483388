#pragma once
// Registers the component classes of the world library with the engine's registry.
// Called once at start-up by the app and by tests.

namespace Tessaro {

// The library's one registration entry: its component classes with the engine's
// registry and its script-facing API on the binding list. The app calls it once at
// start-up, in library order; tests may take either half.
void RegisterWorld();

void RegisterWorldComponents();

}  // namespace Tessaro
