/*
 * Checks gzip compression and capped inflation against a second implementation from the peer tool,
 * so that an error shared by both directions cannot hide. Inflation reports success, an exceeded
 * cap or a corrupt stream as distinct results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/Gzip.h"
#include "tools/gamepeer/WireFormat.h"

using net::GunzipResult;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<std::uint8_t>& v) { return {v.begin(), v.end()}; }

TEST(Gzip, CompressedBodiesInflateElsewhereAndBack) {
  std::string text(100000, 'x');
  // The different ending shows that the last bytes survive after the long run.
  text += "tail";
  auto gz = net::GzipCompress(Bytes(text));
  // 1f 8b is the fixed signature that opens a gzip stream.
  EXPECT_EQ(gz[0], 0x1f);
  EXPECT_EQ(gz[1], 0x8b);
  EXPECT_EQ(gamepeer::Gunzip(Text(gz)), text);

  std::vector<std::uint8_t> out;
  ASSERT_EQ(net::GzipInflate(Bytes(gamepeer::Gzip(text)), 1 << 20, out), GunzipResult::Ok);
  EXPECT_EQ(Text(out), text);
}

TEST(Gzip, InflateHonoursTheCapAndRejectsBrokenStreams) {
  std::string big(1 << 20, '\0');
  auto gz = Bytes(gamepeer::Gzip(big));
  std::vector<std::uint8_t> out;
  std::string error;
  // The cap is inclusive: a body of exactly that size passes, and one byte less gives TooLarge.
  EXPECT_EQ(net::GzipInflate(gz, big.size(), out), GunzipResult::Ok);
  EXPECT_EQ(out.size(), big.size());
  EXPECT_EQ(net::GzipInflate(gz, big.size() - 1, out, &error), GunzipResult::TooLarge);
  EXPECT_LE(out.capacity(), big.size());  // never grown past the cap
  EXPECT_EQ(error, "gzip: inflated body larger than the limit");

  auto truncated = gz;
  // A gzip stream ends in an 8-byte checksum and length, so cutting 5 bytes leaves the trailer
  // incomplete.
  truncated.resize(truncated.size() - 5);
  EXPECT_EQ(net::GzipInflate(truncated, 1 << 21, out, &error), GunzipResult::Corrupt);
  EXPECT_EQ(net::GzipInflate(Bytes("not gzip at all"), 1 << 20, out, &error), GunzipResult::Corrupt);
  EXPECT_NE(error.find("gzip: "), std::string::npos);

  // Empty input counts as an empty body, not as a broken stream.
  EXPECT_EQ(net::GzipInflate({}, 10, out), GunzipResult::Ok);
  EXPECT_TRUE(out.empty());
}

TEST(Gzip, MembersJoinAndPaddingAfterTheStreamIsIgnored) {
  // Two complete streams in a row decode as one joined body.
  auto two = Bytes(gamepeer::Gzip("ab") + gamepeer::Gzip("cd"));
  std::vector<std::uint8_t> out;
  ASSERT_EQ(net::GzipInflate(two, 100, out), GunzipResult::Ok);
  EXPECT_EQ(Text(out), "abcd");
  auto padded = Bytes(gamepeer::Gzip("ab") + std::string(3, '\0'));
  ASSERT_EQ(net::GzipInflate(padded, 100, out), GunzipResult::Ok);
  EXPECT_EQ(Text(out), "ab");
}

}  // namespace
