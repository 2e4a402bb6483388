/*
 * Checks where LayoutText breaks lines and puts items, using the built-in measure of 10 px per
 * character so that each position can be worked out by hand. Plain strings go through the Wrap
 * helper, which keeps just the text of the lines; tests of positions, images or a custom word rule
 * call LayoutText directly. The language switches and the packages are shared by the whole
 * process, so the fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/EmojiParser.h"
#include "platform/gui/text/RichText.h"
#include "platform/gui/text/TextLayout.h"
#include "platform/gui/text/TextWrapRules.h"
#include "tests/platform/gui/text/EmojiFixture.h"

namespace gui {
namespace {

// 10 px per character, lines 14 high with the baseline at 11.
class TextLayoutTest : public testing::Test {
 protected:
  // Runs before the engine member is destroyed, so packages are removed while the engine still
  // exists.
  ~TextLayoutTest() override {
    TextWrapRules::canTurkis = false;
    TextWrapRules::canRussian = false;
    UIPackage::RemoveAllPackages();
  }

  // No metrics are set, which selects the fixed measure; at width 60 a line therefore holds
  // exactly six characters. A width of 0 turns wrapping off.
  static std::vector<std::string> Wrap(std::string_view text, float wrapWidth) {
    LayoutOptions options;
    options.wrapWidth = wrapWidth;
    const TextLayoutResult result = LayoutText(text, TextStyle{}, options);
    std::vector<std::string> lines;
    for (size_t i = 0; i < result.lines.size(); ++i) lines.push_back(result.LineText(i));
    return lines;
  }

  engine::Engine engine;
};

using Lines = std::vector<std::string>;

TEST_F(TextLayoutTest, WrapsWordsThatFollowWhiteSpace) {
  struct Case {
    const char* text;
    float width;
    Lines expected;
  };
  // In the first case "ab " takes 30 px and "cde" fills the line to 60. The 'f' overflows, and as
  // the word follows a space all of it moves down.
  const Case cases[] = {
      {"ab cdefgh", 60, {"ab ", "cdefgh"}},
      {"abc", 0, {"abc"}},                               // no wrap width
      {"abcdefgh", 60, {"abcdef", "gh"}},                // the line's first word breaks where it overflows
      {"ab cdefghijk", 60, {"ab ", "cdefgh", "ijk"}},    // a word wider than a line, once moved, breaks
      {"ab (cdefg", 60, {"ab (cd", "efg"}},              // a run after a mark breaks anywhere
      {"it's a.b.c", 60, {"it's ", "a.b.c"}},            // '.' and '\'' are word characters
      {"abcdef gh", 60, {"abcdef", " gh"}},              // an overflowing space breaks before itself
      {"a\nbc\n", 0, {"a", "bc", ""}},
      {"ab\r\ncd", 60, {"ab", "cd"}},
      {"abcdef", 60, {"abcdef"}},                        // exactly full
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.expected) << c.text;
}

TEST_F(TextLayoutTest, LanguageSwitchesWidenTheWordCharacters) {
  // Each letter counts as one character whatever its UTF-8 length. With the switches off these
  // letters form no word, so the line fills up to six characters and breaks there.
  EXPECT_EQ(Wrap("ab привет", 60), (Lines{"ab при", "вет"}));
  EXPECT_EQ(Wrap("ab çğışöü", 60), (Lines{"ab çğı", "şöü"}));
  // The switches stay on for the rest of the test, so the order of the checks matters: the Turkish
  // word still breaks with only the Russian switch on.
  TextWrapRules::canRussian = true;
  EXPECT_EQ(Wrap("ab привет", 60), (Lines{"ab ", "привет"}));
  EXPECT_EQ(Wrap("ab ёжик", 60), (Lines{"ab ", "ёжик"}));
  // Capitals are no word characters: a word that begins with one breaks anywhere.
  EXPECT_EQ(Wrap("ab Привет", 60), (Lines{"ab При", "вет"}));
  EXPECT_EQ(Wrap("ab çğışöü", 60), (Lines{"ab çğı", "şöü"}));
  TextWrapRules::canTurkis = true;
  EXPECT_EQ(Wrap("ab çğışöü", 60), (Lines{"ab ", "çğışöü"}));
  EXPECT_EQ(Wrap("ab İŞĞÜÇÖ", 60), (Lines{"ab ", "İŞĞÜÇÖ"}));
  // Arabic letters are word characters without a switch.
  EXPECT_EQ(Wrap("ab مرحبا", 60), (Lines{"ab ", "مرحبا"}));
}

TEST_F(TextLayoutTest, AWordCharacterRuleCanBePluggedIn) {
  LayoutOptions options;
  options.wrapWidth = 60;
  // The rule replaces the built-in one. The fourth 'x' overflows at 60 px and takes the whole run
  // of 'x' with it; 'a' then simply follows on the new line.
  options.isWordChar = [](char32_t c) { return c == 'x'; };
  const auto result = LayoutText("ab xxxxa", TextStyle{}, options);
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.LineText(0), "ab ");
  EXPECT_EQ(result.LineText(1), "xxxxa");
}

TEST_F(TextLayoutTest, PlacesCharactersAndImagesAtExactPositions) {
  // "hi" + a 32x32 image + " you there" at width 110.
  const std::vector<RichElement> elements = {
      {RichElement::Kind::Text, "hi", {}, {}, 0, 0},
      {RichElement::Kind::Image, {}, {}, "ui://x", 32, 32},
      {RichElement::Kind::Text, " you there", {}, {}, 0, 0},
  };
  LayoutOptions options;
  options.wrapWidth = 110;
  options.lineSpacing = 3;
  const TextLayoutResult result = LayoutText(elements, options);
  ASSERT_EQ(result.lines.size(), 2u);
  // The three bytes are U+FFFC, which LineText gives in place of an image. The widths are 20 for
  // "hi", 32 for the image and 50 for " you ", in total 102; the 't' would reach 112, past 110, so
  // "there" moves down.
  EXPECT_EQ(result.LineText(0), "hi\xEF\xBF\xBC you ");
  EXPECT_EQ(result.LineText(1), "there");
  const TextLine& first = result.lines[0];
  ASSERT_EQ(first.items.size(), 8u);
  EXPECT_FLOAT_EQ(first.items[2].x, 20);
  EXPECT_TRUE(first.items[2].image());
  EXPECT_EQ(first.items[2].element, 1);
  EXPECT_FLOAT_EQ(first.items[3].x, 52);
  EXPECT_FLOAT_EQ(first.width, 102);
  // The image sits on the baseline: the line is 32 above it and 3 below.
  EXPECT_FLOAT_EQ(first.baseline, 32);
  // The image gives 32 above the baseline and the text 14 - 11 = 3 below it.
  EXPECT_FLOAT_EQ(first.height, 35);
  // 35 plus the line spacing of 3.
  EXPECT_FLOAT_EQ(result.lines[1].y, 38);
  EXPECT_FLOAT_EQ(result.lines[1].items[0].x, 0);
  EXPECT_FLOAT_EQ(result.width, 102);
  // The second line starts at 38 and is 14 high; no spacing follows the last line.
  EXPECT_FLOAT_EQ(result.height, 52);
}

TEST_F(TextLayoutTest, EmptyTextIsOneEmptyLine) {
  const auto result = LayoutText("", TextStyle{}, LayoutOptions{});
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_FLOAT_EQ(result.width, 0);
  EXPECT_FLOAT_EQ(result.height, 14);
}

TEST_F(TextLayoutTest, EmojiTagsBecomeImagesOfTheItemsSize) {
  testing_emoji::AddEmojiPackage({"1f600"});
  EmojiParser parser;
  const auto elements = ReadRichText(parser.Parse("ab [:1f600]cd"));
  ASSERT_EQ(elements.size(), 3u);
  LayoutOptions options;
  options.wrapWidth = 70;
  const auto result = LayoutText(elements, options);
  // "ab " and the 32 px image take 62 of the 70 px, so 'c' would end at 72 and starts the next
  // line.
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.LineText(0), "ab \xEF\xBF\xBC");
  EXPECT_FLOAT_EQ(result.lines[0].items[3].width, 32);
  EXPECT_EQ(result.LineText(1), "cd");
}

}  // namespace
}  // namespace gui
