#pragma once
// The package loaders' script-facing classes: Tessaro.ExUIPackage and
// Tessaro.ExLoader. The library's bindings (ui/LuaBindings.cpp) run it.
namespace lua {
class State;
}

namespace Tessaro {
void BindUiPackages(lua::State& state);
}  // namespace Tessaro
