#pragma once
// The UI extensions' script-facing classes: Tessaro.ExUIPackage and
// Tessaro.ExLoader, and the library's one registration entry.
namespace Tessaro {
// Adds the bindings to the binding list as "ui" (after "gui" and "resources").
void RegisterUi();
}  // namespace Tessaro
