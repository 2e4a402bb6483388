// The text classes through real LuaJIT running scripts.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/gui/LuaBindings.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/EmojiParser.h"
#include "platform/gui/text/FontRegistry.h"
#include "platform/gui/text/LuaBindings.h"
#include "platform/gui/text/TextWrapRules.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/Error.h"
#include "platform/lua/State.h"
#include "tests/platform/gui/text/EmojiFixture.h"
#include "tests/support/LuaStack.h"

namespace gui {
namespace {

// Gives each test a fresh engine and Lua state with the engine, toolkit and text classes bound.
// The binding list, packages, font registry and wrap switches outlive a test, so they are reset
// around it.
class TextLuaBindingsTest : public testing::Test {
 protected:
  TextLuaBindingsTest() {
    UIPackage::RemoveAllPackages();
    FontRegistry::Reset();
    // In the host's order: the toolkit's classes, then the text classes on top.
    lua::BindingList::Instance().Clear();
    lua::RegisterEngineLuaBindings();
    RegisterGuiLuaBindings();
    RegisterTextLuaBindings();
    // Binding comes last: it applies the registrations collected above to this state.
    lua::BindingList::Instance().BindAll(state);
  }
  ~TextLuaBindingsTest() override {
    lua::BindingList::Instance().Clear();
    UIPackage::RemoveAllPackages();
    FontRegistry::Reset();
    TextWrapRules::canTurkis = TextWrapRules::canRussian = false;
    // Checked while the state is still open: a value left on the stack means that a binding or
    // helper pushed without popping.
    EXPECT_EQ(lua_gettop(state.raw()), 0);
  }

  // A script error, a failed Lua assert included, ends the script and is recorded as a test
  // failure. The test itself goes on, so checks after Run still execute.
  void Run(const std::string& script) {
    try {
      state.DoString(script, "test");
    } catch (const lua::ScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }

  engine::Engine engine;
  lua::State state;
};

TEST_F(TextLuaBindingsTest, EmojiParserFromScripts) {
  UIPackage* package = testing_emoji::AddEmojiPackage({"1f600"});
  const std::string url = package->GetItemByName("1f600")->url();
  // The item's address is spliced in between pieces of the raw string. Adding the same one-code
  // range twice leaves one entry, so both ends are included and repeats don't pile up. The four
  // decimal escapes are the UTF-8 bytes F0 9F 98 80 of U+1F600; "d800" is hexadecimal but a
  // surrogate, hence the different error.
  Run(R"(
    local p = EmojiParser.inst
    local t1 = p:AddEmojiStr(0x1F600, 0x1F600)
    local t2 = p:AddEmojiStr(0x1F600, 0x1F600)
    assert(t1.Count == 1 and t2.Count == 1, "one entry")
    assert(t1:Get(0x1F600) == ")" + url + R"(")
    assert(t1:Get(0x1F601) == nil)
    assert(p:Parse("hi [:1f600]!") == "hi <img src=')" + url + R"('/>!")
    assert(p:Parse("[b]x[/b]") == "[b]x[/b]")
    assert(EmojiParser.EmojiStrToUtf32("1f600") == "\240\159\152\128")
    assert(p:EmojiStrToUtf32("41") == "A")
    local ok, err = pcall(EmojiParser.EmojiStrToUtf32, "zz")
    assert(not ok and tostring(err):find("no hexadecimal number"), tostring(err))
    ok, err = pcall(EmojiParser.EmojiStrToUtf32, "d800")
    assert(not ok and tostring(err):find("no code point"), tostring(err))
    ok, err = pcall(p.EncodeToEmojUbb, p, nil)
    assert(not ok)
    assert(UI.TextField.canTurkis == false)
    local own = EmojiParser.New()
    assert(own:Parse("[:1f600]") == p:Parse("[:1f600]"))
  )");
  // The script's table is the parser's own.
  EXPECT_EQ(EmojiParser::inst().emojies()->size(), 1u);
}

TEST_F(TextLuaBindingsTest, FontsAndWrapSwitchesFromScripts) {
  // A name without a translation comes back unchanged, from the registry and from FontEx alike.
  // GetLanType is -1 until a language is chosen.
  Run(R"(
    assert(UI.FontRegistry.GetLanType() == -1)
    UI.FontRegistry.AddLanFont("arb", "Title", "Title_arb")
    UI.FontRegistry.SetCurLan("arb")
    assert(UI.FontRegistry.GetLanType() == 1)
    assert(UI.FontRegistry.GetMulLanFontName("Title") == "Title_arb")
    assert(UI.FontRegistry.GetMulLanFontName("Body") == "Body")
    local f = FontEx.New()
    assert(f:GetFont("a") == "a")
    f:Add("a", "b")
    assert(f:GetFont("a") == "b")
    assert(UI.TextField.canTurkis == false and UI.TextField.canRussian == false)
    UI.TextField.canRussian = true
  )");
  // The script's assignment to UI.TextField must reach the static that line wrapping reads.
  EXPECT_TRUE(TextWrapRules::canRussian);
  EXPECT_FALSE(TextWrapRules::canTurkis);
  // SetCurLan also writes the choice to the preferences.
  EXPECT_EQ(engine.prefs().GetString("lan"), "arb");
}

}  // namespace
}  // namespace gui
