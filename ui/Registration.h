#pragma once
// Registers the UI extensions' components, UI classes and shader kernels. Called
// once at start-up by the app and by tests.

namespace Tessaro {

// The library's one registration entry: its components, UI classes and shader
// kernels, and its bindings on the binding list.
void RegisterUi();
void RegisterUiComponents();

}  // namespace Tessaro
