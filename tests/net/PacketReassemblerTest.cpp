/*
 * Feeds encoded byte streams to the packet reassembler and checks which packets come out, whatever
 * way the stream is cut. Bytes go in through Feed, which appends finished packets to a vector and
 * returns an error for a malformed frame; Look turns those packets into plain values that can be
 * compared and printed. The later tests turn to memory: payloads point into pooled blocks, so a
 * block may be written again only after the packets in it are let go. They compare payload
 * addresses to see reuse and payload bytes to see that nothing held was overwritten.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/PacketReassembler.h"
#include "tools/gamepeer/WireFormat.h"

using gamepeer::EncodePacket;
using gamepeer::EncodePacketHeader;
using gamepeer::ServerPacket;
using net::FrameError;
using net::Packet;
using net::PacketReassembler;

namespace {

// This is a view without ownership. Passing a temporary string is fine for a Feed call, because
// the temporary lives until the full expression ends.
std::span<const std::uint8_t> Span(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// What a script would see of a packet, plus the array behind it.
struct Seen {
  int eventType;
  int netCall;
  std::string bytes;
  std::size_t arraySize;
  // Memberwise equality lets whole vectors of Seen be compared in one assertion.
  bool operator==(const Seen&) const = default;
};

// The payload is copied into a string, so the result stays valid after the packets are released.
std::vector<Seen> Look(const std::vector<Packet>& packets) {
  std::vector<Seen> out;
  for (const auto& p : packets)
    out.push_back({p.eventType, p.netCall, std::string(p.payload.view()), p.payload.arraySize()});
  return out;
}

std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.eventType << "," << s.netCall << ",\"" << s.bytes << "\"," << s.arraySize << "}";
}

// Feeds the stream in pieces that end at each cut, then the remainder. The cuts must be in rising
// order, since each piece is taken as cut - from. Nothing may be left buffered at the end, so the
// stream has to hold whole packets.
std::vector<Seen> FeedChunks(std::string_view stream, const std::vector<std::size_t>& cuts, std::size_t readSize) {
  PacketReassembler r(net::kDefaultMaxBodyLength, readSize);
  std::vector<Packet> out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    EXPECT_FALSE(r.Feed(Span(stream.substr(from, cut - from)), out));
    from = cut;
  }
  EXPECT_FALSE(r.Feed(Span(stream.substr(from)), out));
  EXPECT_EQ(r.Buffered(), 0u);
  return Look(out);
}

TEST(PacketReassembler, EveryThreeWayChunkingOfTwoPacketsGivesTheSamePackets) {
  std::string stream = EncodePacket({7, 3, std::string("AB\0\0", 4)}) + EncodePacket({-1, 0x01020304, "hello"});
  const std::vector<Seen> want = {{7, 3, "AB", 4}, {-1, 0x01020304, "hello", 5}};
  // The large read size takes any piece whole; 13 bytes is less than the two packets together, so
  // their bytes cannot all sit in one read.
  for (std::size_t readSize : {std::size_t{1} << 20, std::size_t{13}}) {
    // With j starting at i, each pair of cuts gives three pieces, including empty ones when i is
    // 0, when i equals j or when j is the stream's end.
    for (std::size_t i = 0; i <= stream.size(); ++i)
      for (std::size_t j = i; j <= stream.size(); ++j)
        ASSERT_EQ(FeedChunks(stream, {i, j}, readSize), want) << "cuts " << i << "," << j << " read " << readSize;
  }
}

TEST(PacketReassembler, PartialHeaderWaitsWithoutConsuming) {
  PacketReassembler r;
  std::vector<Packet> out;
  std::string packet = EncodePacket({1, 2, "xyz"});
  // Feeds every byte but the last, one at a time. After byte k the count must be k + 1, so neither
  // the header nor part of the body is taken early.
  for (std::size_t k = 0; k + 1 < packet.size(); ++k) {
    ASSERT_FALSE(r.Feed(Span(packet.substr(k, 1)), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(r.Buffered(), k + 1);
  }
  // The last byte completes the body, and only now does the packet come out.
  ASSERT_FALSE(r.Feed(Span(packet.substr(packet.size() - 1)), out));
  EXPECT_EQ(Look(out), (std::vector<Seen>{{1, 2, "xyz", 3}}));
}

TEST(PacketReassembler, TrailingZerosAreDroppedFromEveryPayload) {
  struct Case {
    std::string body;
    bool gzip;
    std::string seen;
  };
  const Case cases[] = {
      {"", false, ""},
      {std::string("AB\0\0", 4), false, "AB"},
      {std::string("\0\0", 2), false, ""},
      {std::string("\0A", 2), false, std::string("\0A", 2)},
      {std::string("hi\0\0", 4), true, "hi"},
      {std::string(1000, '\0'), true, ""},
  };
  // Only zeros at the end are dropped: "\0A" keeps its leading zero, and 1000 zeros give an empty
  // view over an array of 1000 bytes. For the gzipped cases the array size is that of the inflated
  // body.
  for (const auto& c : cases) {
    PacketReassembler r;
    std::vector<Packet> out;
    ASSERT_FALSE(r.Feed(Span(EncodePacket({5, 6, c.body, c.gzip})), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].payload.view(), c.seen);
    EXPECT_EQ(out[0].payload.arraySize(), c.body.size());  // the array keeps the padding
    EXPECT_TRUE(out[0].payload.HasArray());
  }
}

TEST(PacketReassembler, HeaderFieldsKeepTheirSign) {
  PacketReassembler r;
  std::vector<Packet> out;
  // The first header declares 1 byte of body, the "x". The second declares none, so it is a
  // complete packet by itself.
  std::string stream = EncodePacketHeader(1, 0x5A, 0, -1, -7) + "x";  // encrypt flag ignored
  stream += EncodePacketHeader(0, 0, 0, static_cast<std::int16_t>(0x8000), 0x7FFFFFFF);
  ASSERT_FALSE(r.Feed(Span(stream), out));
  // The event type is a signed 16-bit value: 0x8000 comes out as -32768.
  EXPECT_EQ(Look(out), (std::vector<Seen>{{-1, -7, "x", 1}, {-32768, 0x7FFFFFFF, "", 0}}));
}

TEST(PacketReassembler, EmptyCompressedBodyIsAnEmptyPayload) {
  PacketReassembler r;
  std::vector<Packet> out;
  // The zip flag is set but the length is 0, so there is no gzip data to inflate, and this must
  // not count as bad gzip.
  ASSERT_FALSE(r.Feed(Span(EncodePacketHeader(0, 0, 1, 3, 4)), out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].payload.length(), 0u);
}

TEST(PacketReassembler, MalformedFramesFailAfterTheGoodOnesAndStayFailed) {
  const std::size_t cap = 1000;
  struct Case {
    const char* name;
    std::string bad;
    FrameError kind;
    std::string message;
  };
  const Case cases[] = {
      {"negative length", EncodePacketHeader(-5, 0, 0, 1, 1), FrameError::NegativeLength,
       "negative body length -5"},
      {"above the cap", EncodePacketHeader(1001, 0, 0, 1, 1), FrameError::TooLarge,
       "body length 1001 above the limit of 1000 bytes"},
      {"huge", EncodePacketHeader(0x7FFFFFFF, 0, 0, 1, 1), FrameError::TooLarge,
       "body length 2147483647 above the limit of 1000 bytes"},
      {"bad gzip", EncodePacketHeader(4, 0, 1, 1, 1) + "abcd", FrameError::BadGzip, ""},
      {"inflates past the cap", EncodePacket({1, 1, std::string(cap + 1, 'z'), true}), FrameError::GzipTooLarge,
       "gzip: inflated body larger than the limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PacketReassembler r(cap);
    std::vector<Packet> out;
    // One call carries a good packet, the broken frame and another good packet, so the error has
    // to come back together with what was decoded before it.
    auto error = r.Feed(Span(EncodePacket({1, 1, "ok"}) + c.bad + EncodePacket({2, 2, "lost"})), out);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    // An empty message in the table means that only the kind of error is checked.
    if (!c.message.empty()) {
      EXPECT_EQ(error->message, c.message);
    }
    // Packet 2 after the broken frame is lost: with a frame that cannot be trusted, the start of
    // the next one is unknown.
    EXPECT_EQ(Look(out), (std::vector<Seen>{{1, 1, "ok", 2}}));
    out.clear();
    // The error is lasting. A well-formed packet fed afterwards gives an error again and no
    // packet.
    EXPECT_TRUE(r.Feed(Span(EncodePacket({3, 3, "more"})), out));
    EXPECT_TRUE(out.empty());
  }
  // A body exactly at the cap, declared and inflated, is fine.
  PacketReassembler r(cap);
  std::vector<Packet> out;
  // The limit is inclusive: 1000 bytes pass where 1001 failed above, both as a declared length and
  // as an inflated size.
  EXPECT_FALSE(r.Feed(Span(EncodePacket({1, 1, std::string(cap, 'a')}) +
                           EncodePacket({1, 1, std::string(cap, 'b'), true})),
                      out));
  EXPECT_EQ(out.size(), 2u);
}

TEST(PacketReassembler, HeldPacketsSurviveLaterReadsAndLargeBodies) {
  // Small reads force block changes, and a body larger than a block.
  PacketReassembler r(net::kDefaultMaxBodyLength, 64);
  std::vector<Packet> held;
  std::string big(5000, 'B');
  // A different first byte makes a shifted copy of the large body show up in the comparison.
  big[0] = 'b';
  std::string stream;
  for (int i = 0; i < 200; ++i) stream += EncodePacket({static_cast<std::int16_t>(i), i, "p" + std::to_string(i)});
  stream += EncodePacket({9, 9, big});
  for (int i = 0; i < 200; ++i) stream += EncodePacket({static_cast<std::int16_t>(i), i, "q" + std::to_string(i)});
  // Pieces of 37 bytes are not aligned to the packets, so many of them end inside one. The pieces
  // are temporaries, so the held payloads cannot point into them.
  for (std::size_t at = 0; at < stream.size(); at += 37) ASSERT_FALSE(r.Feed(Span(stream.substr(at, 37)), held));
  // 200 small packets, the large one at index 200 and 200 more make 401; the second run therefore
  // starts at index 201.
  ASSERT_EQ(held.size(), 401u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(held[i].payload.view(), "p" + std::to_string(i));
    EXPECT_EQ(held[201 + i].payload.view(), "q" + std::to_string(i));
  }
  EXPECT_EQ(held[200].payload.view(), big);
}

TEST(PacketReassembler, ReleasedBlocksAreReused) {
  PacketReassembler r(net::kDefaultMaxBodyLength, 4096);
  std::vector<Packet> out;
  std::string packet = EncodePacket({1, 1, std::string(1000, 'x')});
  ASSERT_FALSE(r.Feed(Span(packet), out));
  const std::uint8_t* first = out[0].payload.data();
  // The packets must be released before the next Feed, or the block would still be in use and
  // could not be taken again.
  out.clear();
  for (int i = 0; i < 50; ++i) {
    ASSERT_FALSE(r.Feed(Span(packet), out));
    ASSERT_EQ(out.size(), 1u);
    // Same pooled block every time: nothing holds the previous packets.
    EXPECT_LT(std::abs(out[0].payload.data() - first), 4096);
    out.clear();
  }
}

}  // namespace

namespace {

TEST(PacketReassembler, ReadsGoToTheBlockLetGoRatherThanOnIntoAHeldOne) {
  PacketReassembler r(net::kDefaultMaxBodyLength, 4096);
  std::string packet = EncodePacket({1, 1, std::string(1000, 'x')});
  std::vector<Packet> first, second;
  // Four bodies of 1000 bytes and their headers leave less than 96 of the 4096 bytes, too little
  // for a fifth packet.
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(r.Feed(Span(packet), first));  // fills the first block
  ASSERT_FALSE(r.Feed(Span(packet), second));                             // starts a second one
  // This address is only compared after first is cleared, never read through.
  const std::uint8_t* firstBlock = first[0].payload.data();
  ASSERT_GE(std::abs(second[0].payload.data() - firstBlock), 4096);
  first.clear();  // the first block is let go; the second is still held
  std::vector<Packet> third;
  ASSERT_FALSE(r.Feed(Span(packet), third));
  // The payload sits at the very same address, so the released block was started over from its
  // beginning.
  EXPECT_EQ(third[0].payload.data(), firstBlock);
  // The packet still held in the second block must be untouched by that.
  EXPECT_EQ(second[0].payload.view(), std::string(1000, 'x'));
}

TEST(PacketReassembler, PacketsHeldAndLetGoInAnyOrderKeepTheirBytes) {
  // Blocks are started over and swapped while some packets are still held: no
  // held payload may be written over. Small blocks, bodies of every size up to
  // above a block, cuts anywhere.
  PacketReassembler r(net::kDefaultMaxBodyLength, 256);
  std::string stream;
  std::vector<std::string> bodies;
  for (int i = 0; i < 3000; ++i) {
    // The sizes run from 1 to 400, so many bodies are larger than a block of 256 bytes. For i = 1
    // the body is 37 times "b" and then "B"; the differing last byte reveals a body that was cut
    // short or moved.
    std::string body(static_cast<std::size_t>((i * 37) % 400 + 1), static_cast<char>('a' + i % 26));
    body.back() = static_cast<char>('A' + i % 26);
    bodies.push_back(body);
    stream += EncodePacket({static_cast<std::int16_t>(i), i, body});
  }
  std::vector<Packet> held;
  std::size_t seen = 0, checked = 0;
  // A fixed seed gives the same cuts and releases on every run, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition.
  unsigned x = 12345;
  for (std::size_t at = 0; at < stream.size();) {
    x = x * 1103515245 + 12345;
    // Pieces are 1 to 700 bytes long, cut down to what is left of the stream.
    std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + (x >> 16) % 700);
    std::vector<Packet> out;
    ASSERT_FALSE(r.Feed(Span(std::string_view(stream).substr(at, n)), out));
    at += n;
    for (auto& p : out) {
      // The call id is the packet's index, so this checks the order and is also the key to the
      // expected body later.
      ASSERT_EQ(p.netCall, static_cast<int>(seen));
      ++seen;
      held.push_back(std::move(p));
    }
    // Let go of about half of what is held, checking each packet as it goes.
    std::vector<Packet> kept;
    for (auto& p : held) {
      x = x * 1103515245 + 12345;
      if ((x >> 16) % 2) {
        kept.push_back(std::move(p));
        continue;
      }
      // The check comes at the moment of release and not on arrival, so any later write into the
      // block has had time to do damage.
      ASSERT_EQ(p.payload.view(), bodies[static_cast<std::size_t>(p.netCall)]) << "packet " << p.netCall;
      ++checked;
    }
    held = std::move(kept);
  }
  for (const auto& p : held) {
    ASSERT_EQ(p.payload.view(), bodies[static_cast<std::size_t>(p.netCall)]) << "packet " << p.netCall;
    ++checked;
  }
  EXPECT_EQ(seen, bodies.size());
  // Each packet is checked exactly once, either when let go or in the final loop.
  EXPECT_EQ(checked, bodies.size());
}

}  // namespace
