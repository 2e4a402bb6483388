/*
 * Pins down the byte layout of ByteBuffer and the errors it raises. A default-constructed buffer
 * only writes and one built from bytes only reads, so each round trip uses two buffers with
 * ToBytes between them. The layout test compares exact hex before reading back, which catches a
 * mistake that writer and reader share. The remaining tests cover the wrong mode, short input,
 * hostile or oversized counts and closed buffers, and check that a refused call leaves the content
 * and the read position as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "net/ByteBuffer.h"
#include "tests/support/Hex.h"

using Tessaro::ByteBuffer;
using Tessaro::ByteBufferError;

namespace {

// Takes ints so that numbers and character literals can be mixed in one list. Values above 255
// would be cut to their low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

using testsupport::Hex;

// One row of the layout table. write runs on an empty buffer whose content must equal hex, and
// readBack runs on a second buffer made from those bytes.
struct Encoding {
  const char* name;
  std::function<void(ByteBuffer&)> write;
  const char* hex;
  // Reads the value back and answers whether it is the one written.
  std::function<bool(ByteBuffer&)> readBack;
};

// Strings carry a 2-byte count and raw byte blocks a 4-byte one, both counting bytes and not
// characters: the single character é is written as 02 00 C3 A9. For the number order, int -2
// starts with its low byte FE, while float 1.0 starts with its high byte 3F.
TEST(ByteBufferTest, EncodingsBothWays) {
  // Integers little-endian, floating point big-endian.
  const Encoding cases[] = {
      {"byte", [](ByteBuffer& b) { b.WriteByte(0x41); }, "41", [](ByteBuffer& b) { return b.ReadByte() == 0x41; }},
      {"short", [](ByteBuffer& b) { b.WriteShort(1); }, "01 00", [](ByteBuffer& b) { return b.ReadShort() == 1; }},
      {"short max", [](ByteBuffer& b) { b.WriteShort(0xFFFF); }, "FF FF",
       [](ByteBuffer& b) { return b.ReadShort() == 0xFFFF; }},
      {"int", [](ByteBuffer& b) { b.WriteInt(1); }, "01 00 00 00", [](ByteBuffer& b) { return b.ReadInt() == 1; }},
      {"negative int", [](ByteBuffer& b) { b.WriteInt(-2); }, "FE FF FF FF",
       [](ByteBuffer& b) { return b.ReadInt() == -2; }},
      {"long", [](ByteBuffer& b) { b.WriteLong(1); }, "01 00 00 00 00 00 00 00",
       [](ByteBuffer& b) { return b.ReadLong() == 1; }},
      {"long min", [](ByteBuffer& b) { b.WriteLong(std::numeric_limits<std::int64_t>::min()); },
       "00 00 00 00 00 00 00 80",
       [](ByteBuffer& b) { return b.ReadLong() == std::numeric_limits<std::int64_t>::min(); }},
      {"float", [](ByteBuffer& b) { b.WriteFloat(1.0f); }, "3F 80 00 00",
       [](ByteBuffer& b) { return b.ReadFloat() == 1.0f; }},
      {"negative float", [](ByteBuffer& b) { b.WriteFloat(-2.5f); }, "C0 20 00 00",
       [](ByteBuffer& b) { return b.ReadFloat() == -2.5f; }},
      {"double", [](ByteBuffer& b) { b.WriteDouble(1.0); }, "3F F0 00 00 00 00 00 00",
       [](ByteBuffer& b) { return b.ReadDouble() == 1.0; }},
      {"string", [](ByteBuffer& b) { b.WriteString("ab"); }, "02 00 61 62",
       [](ByteBuffer& b) { return b.ReadString() == "ab"; }},
      {"utf-8 string", [](ByteBuffer& b) { b.WriteString("\xC3\xA9"); }, "02 00 C3 A9",
       [](ByteBuffer& b) { return b.ReadString() == "\xC3\xA9"; }},
      {"empty string", [](ByteBuffer& b) { b.WriteString(""); }, "00 00",
       [](ByteBuffer& b) { return b.ReadString().empty(); }},
      {"bytes", [](ByteBuffer& b) { b.WriteBytes(Bytes({0xAA})); }, "01 00 00 00 AA",
       [](ByteBuffer& b) { return b.ReadBytes() == Bytes({0xAA}); }},
      {"buffer", [](ByteBuffer& b) { b.WriteBuffer(Pello::ByteString::Copy("xy")); }, "02 00 00 00 78 79",
       [](ByteBuffer& b) { return b.ReadBuffer() == Pello::ByteString::Copy("xy"); }},
  };
  for (const auto& c : cases) {
    // Names the failing row, since the rows share the same check lines.
    SCOPED_TRACE(c.name);
    ByteBuffer out;
    c.write(out);
    auto bytes = out.ToBytes();
    EXPECT_EQ(Hex(bytes), c.hex);
    ByteBuffer in(bytes);
    EXPECT_TRUE(c.readBack(in));
    // Nothing may be left over: a reader that took too few bytes would shift the fields after it.
    EXPECT_EQ(in.Remaining(), 0u);
  }
}

// The stream holds no type marks, so the fields have to be read in the order they were written.
// Here they take 2, 2 + 4, 8 and 4 bytes.
TEST(ByteBufferTest, MixedFieldsReadBackInOrder) {
  ByteBuffer out;
  out.WriteShort(7);
  out.WriteString("name");
  out.WriteDouble(-0.5);
  out.WriteInt(123456);
  out.Flush();
  ByteBuffer in(out.ToBytes());
  EXPECT_EQ(in.ReadShort(), 7);
  EXPECT_EQ(in.ReadString(), "name");
  EXPECT_EQ(in.ReadDouble(), -0.5);
  EXPECT_EQ(in.ReadInt(), 123456);
  // ToBytes gives the whole content in read mode too.
  EXPECT_EQ(in.ToBytes(), out.ToBytes());
}

TEST(ByteBufferTest, WrongModeIsAnError) {
  // The constructor fixes the mode, and the calls of the other direction throw.
  ByteBuffer writing;
  EXPECT_THROW(writing.ReadByte(), ByteBufferError);
  EXPECT_THROW(writing.ReadString(), ByteBufferError);
  ByteBuffer reading(Bytes({1, 2, 3, 4}));
  // Writing to a reading buffer must neither change the bytes nor move the position; the ReadInt
  // at the end still gets all four.
  EXPECT_THROW(reading.WriteInt(1), ByteBufferError);
  EXPECT_THROW(reading.WriteString("a"), ByteBufferError);
  try {
    writing.ReadInt();
  } catch (const ByteBufferError& e) {
    EXPECT_STREQ(e.what(), "ByteBuffer.ReadInt: the buffer is in write mode");
  }
  // Nothing was consumed by the refused calls.
  EXPECT_EQ(reading.ReadInt(), 0x04030201);
}

TEST(ByteBufferTest, ReadingPastTheEndIsAnErrorAndConsumesNothing) {
  ByteBuffer in(Bytes({1, 2, 3}));
  try {
    // Four bytes are wanted and three are there. Had the failed call taken them, the short 0x0201
    // and the byte 3 below could not be read.
    in.ReadInt();
    FAIL();
  } catch (const ByteBufferError& e) {
    EXPECT_STREQ(e.what(), "ByteBuffer.ReadInt: 4 bytes wanted, 3 left");
  }
  EXPECT_EQ(in.ReadShort(), 0x0201);
  EXPECT_EQ(in.ReadByte(), 3);
  EXPECT_THROW(in.ReadByte(), ByteBufferError);
  // A text whose count runs past the end.
  ByteBuffer text(Bytes({5, 0, 'a', 'b'}));
  EXPECT_THROW(text.ReadString(), ByteBufferError);
}

TEST(ByteBufferTest, PeerCountsAreCheckedBeforeAllocating) {
  // 0x7FFFFFFF and -1 as 32-bit counts with two bytes behind them.
  for (auto count : {Bytes({0xFF, 0xFF, 0xFF, 0x7F, 1, 2}), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2})}) {
    // Each reader gets its own buffer, so the outcome of the first cannot influence the second.
    ByteBuffer bytes(count);
    // The count comes from the peer and must be held against the two bytes left before memory is
    // reserved for it; otherwise six bytes of input could demand 2 GB.
    EXPECT_THROW(bytes.ReadBytes(), ByteBufferError);
    ByteBuffer buffer(count);
    EXPECT_THROW(buffer.ReadBuffer(), ByteBufferError);
  }
  ByteBuffer negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
  try {
    negative.ReadBytes();
  } catch (const ByteBufferError& e) {
    // A negative count has its own message. Read as unsigned, it would look like a request for
    // about 4 billion bytes.
    EXPECT_STREQ(e.what(), "ByteBuffer.ReadBytes: negative byte count -1");
  }
}

TEST(ByteBufferTest, TextLongerThanItsLengthFieldIsRefused) {
  ByteBuffer out;
  out.WriteString(std::string(65535, 'x'));
  // 65535 is the largest count two bytes can hold, and with the count itself that makes 65537
  // bytes.
  EXPECT_EQ(out.ToBytes().size(), 65537u);
  // One byte more would wrap the count to 0, and a reader would take the text for the fields that
  // follow.
  EXPECT_THROW(out.WriteString(std::string(65536, 'x')), ByteBufferError);
  EXPECT_EQ(out.ToBytes().size(), 65537u);  // nothing half-written
}

TEST(ByteBufferTest, ClosedBufferRefusesEverything) {
  ByteBuffer out;
  out.WriteInt(1);
  out.Close();
  EXPECT_TRUE(out.closed());
  EXPECT_THROW(out.WriteInt(1), ByteBufferError);
  // The content is out of reach after closing, so a caller has to take the bytes before that.
  EXPECT_THROW(out.ToBytes(), ByteBufferError);
  EXPECT_THROW(out.Flush(), ByteBufferError);
  ByteBuffer in(Bytes({1}));
  in.Close();
  EXPECT_THROW(in.ReadByte(), ByteBufferError);
  in.Close();  // closing twice is harmless
}

}  // namespace
