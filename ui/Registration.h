#pragma once
// Registers the UI extensions' components, UI classes and shader kernels. Called
// once at start-up by the app and by tests.

namespace Tessaro {

void RegisterUiComponents();

}  // namespace Tessaro
