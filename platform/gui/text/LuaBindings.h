#pragma once
// The text classes scripts use: EmojiParser (over UI.MarkupParser) and its table
// UI.EmojiTable, the font registry UI.FontRegistry with FontEx, and the word-wrap
// switches canTurkis and canRussian on UI.TextField.

namespace lua {
class State;
}

namespace gui {

void BindText(lua::State& state);
// Adds BindText to the binding list: inside the toolkit's "gui" entry when that
// is listed already (call it after the toolkit's), else as "gui.text".
void RegisterTextLuaBindings();

}  // namespace gui
