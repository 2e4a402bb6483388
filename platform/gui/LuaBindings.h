#pragma once
// The UI toolkit's script-facing classes, under the "UI" table, and the toolkit's
// classes in the engine's class registry (the world-space panel component).

namespace gui {

// Registers the toolkit's classes (idempotent).
void RegisterGuiClasses();
// Adds the toolkit's bindings to the binding list as "gui" (after "engine"), and
// registers the classes.
void RegisterGuiLuaBindings();

}  // namespace gui
