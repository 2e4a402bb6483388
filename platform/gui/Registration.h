#pragma once
// The toolkit's classes in the engine's class registry (the world-space panel
// component), and the library's one registration entry.

namespace gui {

// The library's one registration entry: its classes and its script-facing API on the
// binding list (as "gui", after "engine"). The app calls it once at start-up.
void RegisterGui();
// Registers the toolkit's classes (idempotent).
void RegisterGuiClasses();

}  // namespace gui
