/*
 * Tests how a requested font name becomes glyph metrics. The registry first swaps the name for the
 * current language's substitute, then returns a registered font, a font item from a package, or
 * one made with default metrics. The language is filled in on first need, from a source callback
 * or else from the stored preference. This state is static, so the fixture resets it around each
 * test, while each test gets a fresh engine and with it the preferences.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/FontRegistry.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/LuaBindings.h"
#include "platform/lua/BindingList.h"

namespace gui {
namespace {

class FontRegistryTest : public testing::Test {
 protected:
  FontRegistryTest() { FontRegistry::Reset(); }
  ~FontRegistryTest() override { FontRegistry::Reset(); }

  engine::Engine engine;
};

TEST_F(FontRegistryTest, LazyLanguageComesFromTheDefaultLanguage) {
  int reads = 0;
  FontRegistry::SetDefaultLanguageSource([&] {
    ++reads;
    return std::string("cn");
  });
  FontRegistry::AddLanFont("cn", "FontA", "FontA_cn");
  // -1 means that no language is known yet; asking for the type does not trigger the source, but
  // the font lookup that follows does.
  EXPECT_EQ(FontRegistry::GetLanType(), -1);
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontA"), "FontA_cn");
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontB"), "FontB");
  // Two lookups cost one read, because the language is kept after the first.
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(FontRegistry::GetLanType(), 0);  // set with the language it filled in

  FontRegistry::SetCurLan("arb");
  EXPECT_EQ(FontRegistry::GetLanType(), 1);
  EXPECT_EQ(engine.prefs().GetString("lan"), "arb");
  // Substitutes belong to one language: FontA has one under "cn" but none under "arb", so the name
  // is returned unchanged.
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontA"), "FontA");
  FontRegistry::SetCurLan("");
  EXPECT_EQ(FontRegistry::GetLanType(), 0);
  EXPECT_EQ(engine.prefs().GetString("lan", "unset"), "");
}

TEST_F(FontRegistryTest, WithoutASourceTheStoredPreferenceIsUsed) {
  engine.prefs().SetString("lan", "arb");
  FontRegistry::AddLanFont("arb", "FontA", "FontA_arb");
  FontRegistry::AddLanFont("arb", "FontA", "FontA_arb2");  // replaces
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontA"), "FontA_arb2");
  EXPECT_EQ(FontRegistry::GetLanType(), 1);
}

TEST_F(FontRegistryTest, FontsAreLookedUpUnderTheSubstitutedName) {
  FontRegistry::SetCurLan("ru");
  FontRegistry::AddLanFont("ru", "Title", "Title_ru");
  auto wide = std::make_shared<FixedGlyphMetrics>(20);
  FontRegistry::RegisterFont("Title_ru", wide);
  // Asking for "Title" finds the metrics registered under "Title_ru", so the substitution happens
  // before the registry is searched.
  EXPECT_EQ(FontRegistry::GetFont("Title")->metrics, wide);
  auto made = FontRegistry::GetFont("Body");
  EXPECT_EQ(made->name, "Body");
  EXPECT_FLOAT_EQ(made->metrics->Advance('x', 14), 10);  // the default provider
  // A font made on demand is kept, so the second request returns the same object.
  EXPECT_EQ(FontRegistry::GetFont("Body"), made);
}

TEST(FontExTest, MapsOrAnswersTheKey) {
  FontEx fonts;
  EXPECT_EQ(fonts.GetFont("a"), "a");
  fonts.Add("a", "b");
  // Adding a key again overwrites its value; a key that was not added is answered with itself.
  fonts.Add("a", "c");
  EXPECT_EQ(fonts.GetFont("a"), "c");
  EXPECT_EQ(fonts.GetFont("z"), "z");
}

// A font that is a package item: its file measures the text of the fields that ask
// for it (also through a language's substitute), and goes with its package.
TEST_F(FontRegistryTest, PackageFontItemsMeasureWithTheirOwnFile) {
  RegisterTextLuaBindings();  // installs the package-font reader
  std::ifstream in(FreeTypeFont::DefaultFile(), std::ios::binary);
  const std::string fontBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(fontBytes.empty());
  // Builds the package from two in-memory bundles, one with the description and one with the
  // files. "Broken" is a font item with unusable bytes, and "Note" points at the same file but is
  // not a font at all.
  auto open = [&](bool brokenFile) {
    engine::AssetBundleWriter description("ui/fonts");
    description.AddText(std::string(UIPackage::kDescriptionAsset), R"({"id": "fp01", "name": "Fonts", "items": [
        {"id": "f0", "name": "Sans", "type": "font", "file": "sans"},
        {"id": "f1", "name": "Broken", "type": "font", "file": "broken"},
        {"id": "m0", "name": "Note", "type": "misc", "file": "broken"}]})");
    engine::AssetBundleWriter resources("ui/fonts_res");
    resources.AddText("sans", fontBytes).AddText("broken", brokenFile ? "not a font" : "");
    return UIPackage::AddPackage(engine::AssetBundle::LoadFromMemory(description.ToBytes()),
                                 engine::AssetBundle::LoadFromMemory(resources.ToBytes()));
  };
  ASSERT_NE(open(true), nullptr);

  FontRegistry::SetCurLan("cn");
  // A substitute may itself be a package URL, which is how plain "Title" reaches the packaged font
  // in the loop below.
  FontRegistry::AddLanFont("cn", "Title", "ui://Fonts/Sans");
  TextField field;
  field.setAutoSize(AutoSizeType::Both);
  field.setText("iiii");
  EXPECT_EQ(field.textWidth(), 40) << "the default font: 10 px a character";
  for (const std::string font : {"ui://Fonts/Sans", "ui://fp01f0", "Title"}) {
    TextFormat format = field.textFormat();
    format.font = font;
    field.setTextFormat(format);
    EXPECT_GT(field.textWidth(), 0) << font;
    // The default metrics would give 4 * 10 = 40, so a width under 30 shows that the font's own
    // file was used.
    EXPECT_LT(field.textWidth(), 30) << font << ": narrow glyphs of the package's font";
  }
  // The URL by name and the URL by id lead to one item, and so to one shared font object.
  EXPECT_EQ(FontRegistry::GetFont("ui://Fonts/Sans"), FontRegistry::GetFont("ui://fp01f0"))
      << "read once per item";
  for (const std::string font : {"ui://Fonts/Broken", "ui://Fonts/Note", "ui://Fonts/None", "ui://nope"}) {
    EXPECT_FLOAT_EQ(FontRegistry::GetFont(font)->metrics->Advance('i', 12), 10) << font << ": the default metrics";
  }

  UIPackage::RemovePackage("Fonts");
  // The substitute for "Title" is still registered, but its URL no longer resolves, so the default
  // metrics apply.
  EXPECT_FLOAT_EQ(FontRegistry::GetFont("Title")->metrics->Advance('i', 12), 10) << "gone with its package";
  field.setText("iii");
  // The field still asks for "Title", the last font set in the loop, and now measures 3 * 10 = 30.
  EXPECT_EQ(field.textWidth(), 30);
  UIPackage::RemoveAllPackages();
  lua::BindingList::Instance().Clear();
}

}  // namespace
}  // namespace gui
