#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/gui/text/FontRegistry.h"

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
  EXPECT_EQ(FontRegistry::GetLanType(), -1);
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontA"), "FontA_cn");
  EXPECT_EQ(FontRegistry::GetMulLanFontName("FontB"), "FontB");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(FontRegistry::GetLanType(), 0);  // set with the language it filled in

  FontRegistry::SetCurLan("arb");
  EXPECT_EQ(FontRegistry::GetLanType(), 1);
  EXPECT_EQ(engine.prefs().GetString("lan"), "arb");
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
  EXPECT_EQ(FontRegistry::GetFont("Title")->metrics, wide);
  auto made = FontRegistry::GetFont("Body");
  EXPECT_EQ(made->name, "Body");
  EXPECT_FLOAT_EQ(made->metrics->Advance('x', 14), 10);  // the default provider
  EXPECT_EQ(FontRegistry::GetFont("Body"), made);
}

TEST(FontExTest, MapsOrAnswersTheKey) {
  FontEx fonts;
  EXPECT_EQ(fonts.GetFont("a"), "a");
  fonts.Add("a", "b");
  fonts.Add("a", "c");
  EXPECT_EQ(fonts.GetFont("a"), "c");
  EXPECT_EQ(fonts.GetFont("z"), "z");
}

}  // namespace
}  // namespace gui
