#pragma once
// The UI extensions' script-facing API: the render-to-texture image, the scratch
// card, the blur, the tween shortcuts and the panel click test.

namespace lua {
class State;
}

namespace Tessaro {

void BindUi(lua::State& state);
// Adds BindUi to the binding list as "ui".
void RegisterUiLuaBindings();

}  // namespace Tessaro
