/*
 * Checks the two steps that turn tagged text into styled pieces. MarkupParser replaces
 * square-bracket tags through its handler table, and its standard handlers emit the angle-bracket
 * markup that ReadRichText splits into elements. Both steps are lenient: input they don't
 * recognise stays as text or is dropped, and no error is raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/text/MarkupParser.h"
#include "platform/gui/text/RichText.h"

namespace gui {
namespace {

TEST(MarkupParserTest, HandlersReplaceTheirTagsAndEverythingElseStays) {
  MarkupParser parser;
  std::vector<std::string> calls;
  // The handler receives the name as written, so "[Q=x=y]" finds the "q" handler but logs "Q=x=y";
  // a closing tag logs a slash after the name.
  parser.handlers["q"] = [&](std::string_view name, bool end, std::string_view attr) {
    calls.push_back(std::string(name) + (end ? "/" : "") + "=" + std::string(attr));
    return std::string(end ? "}" : "{");
  };
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"a[q]b[/q]c", "a{b}c"},
      {"[Q=x=y]", "{"},          // lookup in lower case, the attribute is everything after the first '='
      {"[z]x[/z]", "[z]x[/z]"},  // no handler: as written
      {"[] [=1] [/]", "[] [=1] [/]"},
      {"[q", "[q"},
      {"a]b", "a]b"},
      {"[[q]]", "[{]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parser.Parse(c.text), c.expected) << c.text;
  // Four calls for the whole table: two from the first case, one from "[Q=x=y]" and one from
  // "[[q]]", where only the inner "[q]" is a tag and the outer brackets stay.
  EXPECT_EQ(calls, (std::vector<std::string>{"q=", "q/=", "Q=x=y", "q="}));
}

TEST(MarkupParserTest, StandardTagsBecomeRichText) {
  MarkupParser parser;
  EXPECT_EQ(parser.Parse("[b]x[/b]"), "[b]x[/b]");  // a new parser has none
  parser.AddStandardTags();
  EXPECT_EQ(parser.Parse("[b]x[/b][i]y[/i][u]z[/u]"), "<b>x</b><i>y</i><u>z</u>");
  EXPECT_EQ(parser.Parse("[color=#ff0000]r[/color][size=20]s[/size]"),
            "<font color='#ff0000'>r</font><font size='20'>s</font>");
  EXPECT_EQ(parser.Parse("[img]ui://p/i[/img]!"), "<img src='ui://p/i'/>!");
  EXPECT_EQ(parser.Parse("[url=http://h/]go[/url] [url]http://k/[/url]"),
            "<a href='http://h/'>go</a> <a href='http://k/'>http://k/</a>");
  // An attribute cannot close its quotes early.
  EXPECT_EQ(parser.Parse("[color=a' x='y]t[/color]"), "<font color='a&apos; x=&apos;y'>t</font>");
}

TEST(RichTextTest, ReadsRunsImagesAndBreaks) {
  const TextStyle base;
  const auto elements =
      ReadRichText("a &lt;b&gt; <b>bold <font color='#ff000080' size=20>red</font></b><br/>"
                   "<img src=\"ui://p/i\" width='16'/><a href='x'>l</a><blink>k</blink> 1 < 2",
                   base);
  // Entities are decoded only after tags are recognised, so "&lt;b&gt;" stays in the first text
  // and doesn't start a bold run.
  ASSERT_EQ(elements.size(), 8u);
  EXPECT_EQ(elements[0].text, "a <b> ");
  EXPECT_EQ(elements[0].style, base);
  EXPECT_EQ(elements[1].text, "bold ");
  EXPECT_TRUE(elements[1].style.bold);
  EXPECT_EQ(elements[2].text, "red");
  EXPECT_TRUE(elements[2].style.bold);
  EXPECT_FLOAT_EQ(elements[2].style.size, 20);
  // The last two hex digits are alpha: 0x80 is 128, giving 128 / 255.
  EXPECT_EQ(elements[2].style.color, (engine::Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(elements[3].kind, RichElement::Kind::LineBreak);
  EXPECT_EQ(elements[4].kind, RichElement::Kind::Image);
  EXPECT_EQ(elements[4].src, "ui://p/i");
  EXPECT_EQ(elements[4].width, 16);
  // Zero stands for a height the tag didn't give.
  EXPECT_EQ(elements[4].height, 0);
  EXPECT_EQ(elements[5].text, "l");
  EXPECT_EQ(elements[5].style.href, "x");
  EXPECT_FALSE(elements[5].style.bold);  // </b> closed it
  EXPECT_EQ(elements[6].text, "k");       // an unknown tag is dropped, its text stays
  EXPECT_EQ(elements[7].text, " 1 < 2");  // a '<' that opens no tag is text
}

TEST(RichTextTest, StrayAndUnclosedTagsDoNotLeakStyle) {
  const auto elements = ReadRichText("</b>a<i>b</u>c</i>d<b>e");
  // A stray "</u>" still ends the current run, so "b" and "c" are two elements although both are
  // italic.
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_FALSE(elements[0].style.italic);
  EXPECT_TRUE(elements[1].style.italic);
  EXPECT_TRUE(elements[2].style.italic);  // </u> closed nothing
  EXPECT_EQ(elements[2].text, "c");
  EXPECT_FALSE(elements[3].style.italic);
  EXPECT_TRUE(elements[4].style.bold);
}

}  // namespace
}  // namespace gui
