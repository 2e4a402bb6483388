#pragma once
// The UI extensions' script-facing API: the render-to-texture image, the scratch
// card, the lists, the blur, the tween shortcuts and the panel click test, and the
// package and external loaders.

namespace lua {
class State;
}

namespace Tessaro {

void BindUi(lua::State& state);
// Adds BindUi to the binding list as "ui" (after "gui" and "resources").
void RegisterUiLuaBindings();

}  // namespace Tessaro
