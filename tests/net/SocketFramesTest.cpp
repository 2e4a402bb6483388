#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "net/SocketFrames.h"

namespace {

std::span<const std::uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::vector<std::string> Drain(net::SocketFrameReader& reader) {
  std::vector<std::string> bodies;
  while (auto body = reader.NextBody()) bodies.emplace_back(reinterpret_cast<const char*>(body->data()), body->size());
  return bodies;
}

TEST(SocketFramesTest, EncodesALittleEndianLength) {
  std::string body(0x0102, 'b');
  auto frame = net::EncodeSocketFrame(Span(body));
  ASSERT_EQ(frame.size(), 2 + body.size());
  EXPECT_EQ(frame[0], 0x02);
  EXPECT_EQ(frame[1], 0x01);
  EXPECT_EQ(net::EncodeSocketFrame(Span(std::string(65535, 'x'))).size(), 65537u);
  EXPECT_THROW(net::EncodeSocketFrame(Span(std::string(65536, 'x'))), std::length_error);
}

TEST(SocketFramesTest, TwoFramesInOneAppend) {
  net::SocketFrameReader reader;
  reader.Append(Span(std::string("\x03\x00" "abc" "\x02\x00" "de", 9)));
  EXPECT_EQ(Drain(reader), (std::vector<std::string>{"abc", "de"}));
  EXPECT_EQ(reader.Buffered(), 0u);
}

TEST(SocketFramesTest, AFrameSplitAtAnyByteIsCutOnceWhenComplete) {
  const std::string stream("\x05\x00\x01\x00" "ABC" "\x03\x00" "xyz", 12);
  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    net::SocketFrameReader reader;
    reader.Append(Span(stream.substr(0, cut)));
    auto first = Drain(reader);
    reader.Append(Span(stream.substr(cut)));
    auto rest = Drain(reader);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, (std::vector<std::string>{std::string("\x01\x00" "ABC", 5), "xyz"}));
  }
}

TEST(SocketFramesTest, AnEmptyFrameAtTheEndWaitsForMoreBytes) {
  net::SocketFrameReader reader;
  reader.Append(Span(std::string("\x00\x00", 2)));
  EXPECT_TRUE(Drain(reader).empty());
  EXPECT_EQ(reader.Buffered(), 2u);
  reader.Append(Span(std::string("\x01\x00" "z", 3)));
  EXPECT_EQ(Drain(reader), (std::vector<std::string>{"", "z"}));
}

}  // namespace
