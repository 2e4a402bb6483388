/*
 * Feeds raw byte strings to the two text helpers and compares the UTF-8 they return, covering
 * repair of ill-formed input and the choice of decoding by a leading mark.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/util/Utf8Text.h"

using Tessaro::DecodeWithByteOrderMark;
using Tessaro::SanitizeUtf8;

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Text, IllFormedSequencesBecomeOneReplacementPerMaximalPart) {
  struct Case {
    std::string in, out;
  };
  // E2 82 is a valid start of a longer sequence, so it becomes one replacement; A0 cannot follow
  // ED, so ED, A0 and 80 are replaced one by one. The literal before "A" is split because A would
  // be read as a hex digit.
  for (const auto& c : {
           Case{"plain ascii", "plain ascii"},
           Case{"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},  // é € 😀
           Case{"a\xC3", "a" + R},                      // cut short at the end
           Case{"\xE2\x82" "A", R + "A"},               // cut short before ASCII: one replacement
           Case{"\xC0\xAF", R + R},                     // overlong
           Case{"\xED\xA0\x80", R + R + R},             // a surrogate
           Case{"\xF4\x90\x80\x80", R + R + R + R},     // beyond U+10FFFF
           Case{"\x80\xBF", R + R},                     // lone continuation bytes
           Case{"\xFF", R},
       }) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SanitizeUtf8(c.in), c.out);
  }
}

TEST(Utf8Text, ByteOrderMarksChooseTheDecoding) {
  EXPECT_EQ(DecodeWithByteOrderMark("\xEF\xBB\xBFok"), "ok");
  // The explicit length keeps the zero bytes, where a plain literal would end at the first.
  EXPECT_EQ(DecodeWithByteOrderMark(std::string("\xFF\xFEo\0k\0", 6)), "ok");
  EXPECT_EQ(DecodeWithByteOrderMark(std::string("\xFE\xFF\0o\0k", 6)), "ok");
  EXPECT_EQ(DecodeWithByteOrderMark(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");  // a pair
  EXPECT_EQ(DecodeWithByteOrderMark(std::string("\xFF\xFE\x3D\xD8", 4)), R);  // a lone high surrogate
  EXPECT_EQ(DecodeWithByteOrderMark("no mark"), "no mark");
}

}  // namespace
