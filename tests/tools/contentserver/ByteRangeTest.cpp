#include "tools/contentserver/ByteRange.h"

#include <gtest/gtest.h>

namespace {

using contentserver::ByteRange;
using contentserver::ParseRange;
using Kind = ByteRange::Kind;

TEST(ByteRange, OneRangeAgainstAFileOf1000Bytes) {
  struct Case {
    const char* header;
    Kind kind;
    uint64_t first, last;
  };
  const Case cases[] = {
      {"bytes=400-1000", Kind::Partial, 400, 999},  // an end past the last byte is the last byte
      {"bytes=400-999", Kind::Partial, 400, 999},
      {"bytes=400-", Kind::Partial, 400, 999},
      {"bytes=0-0", Kind::Partial, 0, 0},
      {"bytes=-100", Kind::Partial, 900, 999},
      {"bytes=-5000", Kind::Partial, 0, 999},
      {" bytes= 10 - 19 ", Kind::Partial, 10, 19},
      {"bytes=1000-", Kind::Unsatisfiable, 0, 0},
      {"bytes=1000-2000", Kind::Unsatisfiable, 0, 0},
      {"bytes=-0", Kind::Unsatisfiable, 0, 0},
      {"", Kind::Whole, 0, 0},
      {"items=0-10", Kind::Whole, 0, 0},
      {"bytes=0-10,20-30", Kind::Whole, 0, 0},
      {"bytes=20-10", Kind::Whole, 0, 0},
      {"bytes=a-10", Kind::Whole, 0, 0},
      {"bytes=10", Kind::Whole, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    auto range = ParseRange(c.header, 1000);
    EXPECT_EQ(range.kind, c.kind);
    if (c.kind == Kind::Partial) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
    }
  }
  EXPECT_EQ(ParseRange("bytes=0-", 0).kind, Kind::Unsatisfiable) << "an empty file has no byte to give";
}

}  // namespace
