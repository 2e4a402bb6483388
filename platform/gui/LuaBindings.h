#pragma once
// The UI toolkit's script-facing classes, under the "UI" table.

namespace gui {

// Adds the toolkit's bindings to the binding list as "gui" (after "engine"), and
// registers the classes.
void RegisterGuiLuaBindings();

}  // namespace gui
