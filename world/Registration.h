#pragma once
// The world library's one registration entry: its component classes with the
// engine's registry and its script-facing API on the binding list. The app calls it
// once at start-up, in library order; tests may take either half.

namespace world {

void RegisterWorld();
void RegisterWorldComponents();

}  // namespace world
