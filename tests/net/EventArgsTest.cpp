/*
 * Pins down two value types of the event system: an argument list whose typed reads check kind and
 * range, and a byte string that shares its array when copied. A read that does not fit throws
 * std::invalid_argument instead of truncating or converting silently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "net/EventArgs.h"

using Pello::ByteString;
using Pello::EventArgs;

namespace {

TEST(EventArgs, IntegersKeepTheirSignAndConvertWithRangeChecks) {
  auto args = EventArgs::Of(std::int16_t{-1}, 3.0, 2.5, std::int64_t{1} << 40, true, "t");
  ASSERT_EQ(args.size(), 6u);  // past the inline capacity
  EXPECT_EQ(args.Get<int>(0), -1);
  EXPECT_EQ(args.Get<int>(1), 3);  // integral numbers pass as integers
  EXPECT_THROW(args.Get<int>(2), std::invalid_argument);
  EXPECT_DOUBLE_EQ(args.Get<double>(2), 2.5);
  // 1 << 40 does not fit an int, but the 64-bit read below returns it whole.
  EXPECT_THROW(args.Get<int>(3), std::invalid_argument);
  EXPECT_EQ(args.Get<std::int64_t>(3), std::int64_t{1} << 40);
  EXPECT_THROW(args.Get<std::uint16_t>(0), std::invalid_argument);
  EXPECT_TRUE(args.Get<bool>(4));
  EXPECT_THROW(args.Get<bool>(0), std::invalid_argument);
  EXPECT_EQ(args.Get<std::string>(5), "t");
  EXPECT_THROW(args.Get<ByteString>(5), std::invalid_argument);
  EXPECT_THROW(args.Get<int>(6), std::invalid_argument);
}

TEST(EventArgs, ByteStringsShareTheirArrayAndCompareByVisibleBytes) {
  auto whole = ByteString::Copy(std::string_view("AB\0\0", 4));
  auto block = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{'A', 'B', 0, 0});
  // The aliasing pointer shows the bytes while keeping the vector alive. The array holds 4 bytes,
  // of which 2 are visible.
  ByteString trimmed(std::shared_ptr<const std::uint8_t>(block, block->data()), 4, 2);
  EXPECT_EQ(trimmed.view(), "AB");
  EXPECT_EQ(trimmed.arraySize(), 4u);
  EXPECT_EQ(trimmed, ByteString::Copy("AB"));
  EXPECT_FALSE(whole == trimmed);
  EXPECT_FALSE(ByteString().HasArray());
  EXPECT_TRUE(ByteString::Copy("").HasArray());
  // A byte string without an array differs from one with an empty array, though both show no
  // bytes.
  EXPECT_FALSE(ByteString() == ByteString::Copy(""));
  EXPECT_THROW(ByteString(nullptr, 0, 1), std::invalid_argument);

  auto a = EventArgs::Of(1, whole);
  auto copy = a;
  EXPECT_EQ(copy, a);
  EXPECT_EQ(std::get<ByteString>(copy[1]).data(), whole.data());  // no payload copy
}

}  // namespace
