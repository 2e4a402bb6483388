#pragma once
// The racing library's one registration entry: its component classes with the
// engine's registry and its script-facing API on the binding list. The app calls it
// once at start-up, in library order; tests may take either half.

namespace Tessaro {

void RegisterRacing();
void RegisterRacingComponents();

}  // namespace Tessaro
