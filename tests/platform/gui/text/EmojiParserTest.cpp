/*
 * Covers the way emoji travel between characters, bracket tags and images. EncodeToEmojUbb turns
 * characters found in a table into tags such as [:1f600]; Parse turns those tags into img markup
 * that points at items of the "emoji" package. The parser must cope with a package that arrives
 * late, is replaced or goes away, and its shared table is refilled in place so that fields holding
 * it see the change. The fixture clears the package registry around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/EmojiParser.h"
#include "platform/gui/text/LuaBindings.h"
#include "platform/lua/BindingList.h"
#include "tests/platform/gui/text/EmojiFixture.h"

namespace gui {
namespace {

using testing_emoji::AddEmojiPackage;

class EmojiParserTest : public testing::Test {
 protected:
  EmojiParserTest() { UIPackage::RemoveAllPackages(); }
  ~EmojiParserTest() override { UIPackage::RemoveAllPackages(); }

  engine::Engine engine;
};

TEST_F(EmojiParserTest, EncodesTableEmojiAsTagsAndCopiesEverythingElse) {
  const EmojiTable table{{0x1F600, {}}, {0x1F170, {}}, {0x1F171, {}}, {0x263A, {}}};
  struct Case {
    const char* what;
    std::u16string input;
    std::u16string expected;
  };
  // A surrogate pair is joined before the lookup: D83D DE00 gives 10000 + (3D << 10) + 200 =
  // 1F600, hence [:1f600]. Some literals are split before a "b" because a hex escape takes in as
  // many hex digits as follow, and "b" is one.
  const Case cases[] = {
      {"no emoji", u"hello", u"hello"},
      {"a pair in the table", u"a\xD83D\xDE00" u"b", u"a[:1f600]b"},
      {"two in a row", u"x\xD83C\xDD70\xD83C\xDD71", u"x[:1f170][:1f171]"},
      {"a pair not in the table", u"\xD83D\xDE01", u"\xD83D\xDE01"},
      {"a one-unit emoji, then the next character", u"\x263Az", u"[:263a]z"},
      // A high surrogate takes only a low one after it: the real 'b' is never eaten.
      {"high surrogate before a letter", u"\xD83D" u"b", u"\xD83D" u"b"},
      {"high surrogate at the end", u"a\xD83D", u"a\xD83D"},
      {"lone low surrogate", u"\xDE00" u"a", u"\xDE00" u"a"},
      {"high surrogate before a pair", u"\xD83D\xD83D\xDE00", u"\xD83D[:1f600]"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmojiParser::EncodeToEmojUbb(c.input, &table), c.expected) << c.what;
  // Without a table there is nothing to match, so even a valid pair is copied as it is.
  EXPECT_EQ(EmojiParser::EncodeToEmojUbb(std::u16string_view(u"a\xD83D\xDE00"), nullptr), u"a\xD83D\xDE00");
}

TEST_F(EmojiParserTest, EncodesUtf8TextKeepingLoneSurrogates) {
  const EmojiTable table{{0x1F600, {}}};
  EXPECT_EQ(EmojiParser::EncodeToEmojUbb(std::string_view("a\xF0\x9F\x98\x80 b"), &table), "a[:1f600] b");
  // A lone surrogate in its three-byte form passes through unchanged.
  EXPECT_EQ(EmojiParser::EncodeToEmojUbb(std::string_view("\xED\xA0\xBDz"), &table), "\xED\xA0\xBDz");

  // The engine owns the input, so the reference holds for as long as the fixture's engine does.
  TextInput& input = *engine.Adopt(std::make_unique<TextInput>());
  input.setText("hi \xF0\x9F\x98\x80");
  EXPECT_EQ(EmojiParser::EncodeToEmojUbb(input), "hi \xF0\x9F\x98\x80");  // no table: unchanged
  input.emojies = std::make_shared<EmojiTable>(table);
  EXPECT_EQ(EmojiParser::EncodeToEmojUbb(input), "hi [:1f600]");
}

TEST_F(EmojiParserTest, ConstructionRegistersTheRangeThePackageHolds) {
  UIPackage* package = AddEmojiPackage({"1f170", "1f600", "1f6c5", "1f0cf", "1f6c6"});
  EmojiParser parser;
  // Five items exist but three become tags: 1f170 and 1f6c5 are accepted, while 1f6c6, one above,
  // and 1f0cf, below them, are left out.
  EXPECT_EQ(parser.TAGS(), (std::vector<uint32_t>{0x1F170, 0x1F600, 0x1F6C5}));
  EXPECT_TRUE(parser.handlers.contains(":1f170"));
  EXPECT_FALSE(parser.handlers.contains(":1f0cf"));
  EXPECT_FALSE(parser.handlers.contains("b"));  // no formatting tags of its own

  const std::string url = package->GetItemByName("1f600")->url();
  EXPECT_EQ(parser.Parse("hi [:1f600]!"), "hi <img src='" + url + "'/>!");
  // Hex digits match in either case, but a leading zero, as in 01f600 below, makes a different
  // name that is not recognized.
  EXPECT_EQ(parser.Parse("[:1F600]"), "<img src='" + url + "'/>");
  EXPECT_EQ(parser.Parse("[:1f0cf] [:1f6c6] [:01f600]"), "[:1f0cf] [:1f6c6] [:01f600]");
  // A player's text gains no markup, links or remote pictures.
  EXPECT_EQ(parser.Parse("[b]x[/b] [url=http://a.invalid]y[/url] [img]http://a.invalid/p.png[/img]"),
            "[b]x[/b] [url=http://a.invalid]y[/url] [img]http://a.invalid/p.png[/img]");
}

TEST_F(EmojiParserTest, TagsResolveWhenThePackageArrivesAfterTheParser) {
  EmojiParser parser;  // made before the package: nothing registered
  EXPECT_TRUE(parser.TAGS().empty());
  EXPECT_EQ(parser.Parse("[:1f600]"), "[:1f600]");

  UIPackage* package = AddEmojiPackage({"1f600", "1f601"});
  // Parse itself picks up the new package, so the existing parser need not be built again.
  EXPECT_EQ(parser.Parse("[:1f601][:1f600]"), "<img src='" + package->GetItemByName("1f601")->url() + "'/><img src='" +
                                                  package->GetItemByName("1f600")->url() + "'/>");
  EXPECT_EQ(parser.TAGS(), (std::vector<uint32_t>{0x1F600, 0x1F601}));
}

TEST_F(EmojiParserTest, TagsStayAsWrittenOnceThePackageIsGone) {
  AddEmojiPackage({"1f600"});
  EmojiParser parser;
  UIPackage::RemovePackage("emoji");
  // The tag was registered while the package existed, yet its item is looked up at parse time, so
  // it falls back to the written form.
  EXPECT_EQ(parser.Parse("a [:1f600] b"), "a [:1f600] b");
  // With no item to show, the handler rebuilds the tag from its arguments: the flag adds the
  // closing slash, and a non-empty attribute follows an equals sign.
  EXPECT_EQ(parser.OnTag_Emoji(":1f600", true, ""), "[/:1f600]");
  EXPECT_EQ(parser.OnTag_Emoji(":1f600", false, "x"), "[:1f600=x]");
}

TEST_F(EmojiParserTest, AddEmojiStrAddsEachItemOnceToOneTable) {
  UIPackage* package = AddEmojiPackage({"1f600", "1f602"});
  EmojiParser parser;
  // Both ends of the range are included, so equal bounds add one code point. Repeating the call
  // returns the same table and still leaves one entry.
  auto first = parser.AddEmojiStr(0x1F600, 0x1F600);
  auto second = parser.AddEmojiStr(0x1F600, 0x1F600);
  EXPECT_EQ(first, second);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ(first->at(0x1F600).url, package->GetItemByName("1f600")->url());
  EXPECT_EQ(first->at(0x1F600).width, 32);

  // Of the five code points from 1f5ff to 1f603, the package has 1f600, already in the table, and
  // 1f602, so the size grows by one.
  parser.AddEmojiStr(0x1F5FF, 0x1F603);  // 1f601 and 1f603 have no item
  EXPECT_EQ(first->size(), 2u);
  EXPECT_TRUE(first->contains(0x1F602));
  EXPECT_EQ(parser.AddEmojiStr(0x10FFF0, 0xFFFFFFFF)->size(), 2u);  // ends at the last code point
}

TEST_F(EmojiParserTest, SharedTableFillsOncePerPackageChange) {
  EmojiParser parser;
  EXPECT_TRUE(parser.SharedTable()->empty());
  AddEmojiPackage({"1f600"});
  auto table = parser.SharedTable();
  EXPECT_EQ(table->size(), 1u);
  table->clear();  // shows that a second call with the same package does not refill
  EXPECT_TRUE(parser.SharedTable()->empty());
  AddEmojiPackage({"1f600", "1f601"});  // the same id: replaced with more items
  EXPECT_EQ(parser.SharedTable()->size(), 2u);
  // The table is refilled in place. Handing out a new one would leave the fields that already hold
  // the old pointer with outdated entries.
  EXPECT_EQ(parser.SharedTable(), table);
}

TEST_F(EmojiParserTest, EmojiStrToUtf32) {
  // Despite the method's name, the result is UTF-8: four bytes for 1f600, one for 41.
  EXPECT_EQ(EmojiParser::EmojiStrToUtf32("1f600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(EmojiParser::EmojiStrToUtf32("41"), "A");
  EXPECT_EQ(EmojiParser::EmojiStrToUtf32("10FFFF"), "\xF4\x8F\xBF\xBF");
  // The whole string must be a hexadecimal code point: a trailing space, a minus sign, the
  // surrogate d800, 110000 (one past the last code point) and a number too big for 32 bits are all
  // refused.
  for (const char* bad : {"zz", "", "1f600 ", "d800", "110000", "-41", "ffffffffff"})
    EXPECT_THROW(EmojiParser::EmojiStrToUtf32(bad), std::invalid_argument) << bad;
}

TEST_F(EmojiParserTest, InstIsMadeOnceAndShared) {
  EXPECT_EQ(&EmojiParser::inst(), &EmojiParser::inst());
  EXPECT_EQ(EmojiParser::instShared().get(), &EmojiParser::inst());
}

// Rich text fields run their text through the emoji parse and then, when their
// markup is on, through the square-bracket markup; every field shares one table,
// also one made before the emoji package came.
TEST_F(EmojiParserTest, RichTextFieldsShowEmojiThenMarkup) {
  // Has to run before text is set on the fields, since without these steps the tags would not be
  // turned into images.
  RegisterTextLuaBindings();  // installs the rich text steps
  RichTextField early;
  UIPackage* package = AddEmojiPackage({"1f600"});
  const std::string url = package->GetItemByName("1f600")->url();
  RichTextField field;
  // Compares pointers: the field made before the package and the one made after it hold the same
  // table.
  EXPECT_EQ(field.emojies, early.emojies) << "one shared table";
  ASSERT_NE(field.emojies, nullptr);
  EXPECT_TRUE(field.emojies->contains(0x1F600)) << "filled once the package is there";

  field.setText("hi [:1f600] [b]x[/b]");
  EXPECT_EQ(field.text(), "hi [:1f600] [b]x[/b]") << "the text reads back as set";
  EXPECT_EQ(field.htmlText(), "hi <img src='" + url + "'/> [b]x[/b]") << "markup off: brackets stay";
  field.setUbbEnabled(true);
  // The emoji step runs first and its img markup passes through the bracket step untouched, so
  // only [b] changes here.
  EXPECT_EQ(field.htmlText(), "hi <img src='" + url + "'/> <b>x</b>");
  const std::vector<RichElement> elements = field.Elements();
  EXPECT_TRUE(std::any_of(elements.begin(), elements.end(),
                          [&](const RichElement& e) { return e.kind == RichElement::Kind::Image && e.src == url; }));
  early.setText("[:1f600]");
  EXPECT_EQ(early.htmlText(), "<img src='" + url + "'/>") << "a field made before the package parses too";
  // The binding list is process-wide; clearing it keeps what was registered here from reaching
  // other tests.
  lua::BindingList::Instance().Clear();
}

}  // namespace
}  // namespace gui
