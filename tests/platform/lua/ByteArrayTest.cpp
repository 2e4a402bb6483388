// Mutable byte arrays shared between host and scripts.

#include <gtest/gtest.h>

#include <string>

#include "platform/lua/ByteArray.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

// Takes state, Run and ErrorOf from the shared Lua fixture.
class ByteArrayTest : public testsupport::LuaTest {};

TEST_F(ByteArrayTest, ScriptsReadAndWriteTheHostsBytes) {
  lua::ByteArray bytes(std::string_view("\x01\x02\x03\x04\x05", 5));
  // The same array is set under two names; the rawequal below requires both to be one Lua value,
  // not two wrappers.
  state.Globals().Set("bytes", bytes);
  state.Globals().Set("again", bytes);
  // The array is passed by value, yet writes through it reach the host's bytes: copies share one
  // buffer.
  state.Globals().SetFunction("fill", [](lua::ByteArray target, int value) {
    for (auto& b : target.bytes()) b = static_cast<uint8_t>(value);
  });
  // Indexes start at 0, unlike Lua tables, so the last of five bytes is bytes[4] while #bytes is
  // 5.
  auto r = Run("local first, last = bytes[0], bytes[4] bytes[1] = 255"
               " return first, last, #bytes, bytes.Length, rawequal(bytes, again), tostring(bytes)");
  EXPECT_EQ(r[0].AsNumber(), 1);
  EXPECT_EQ(r[1].AsNumber(), 5);
  EXPECT_EQ(r[2].AsNumber(), 5);
  EXPECT_EQ(r[3].AsNumber(), 5);
  EXPECT_TRUE(r[4].AsBool());
  EXPECT_EQ(r[5].AsString(), "ByteArray(5)");
  EXPECT_EQ(bytes.data()[1], 255);

  Run("fill(bytes, 7)");
  EXPECT_EQ(bytes.view(), std::string(5, '\x07'));
  EXPECT_TRUE(state.Globals().Get<lua::ByteArray>("bytes").SameAs(bytes));
}

TEST_F(ByteArrayTest, IndexesAndBytesOutOfRangeAreScriptErrors) {
  state.Globals().Set("bytes", lua::ByteArray(3));
  state.Globals().SetFunction("size", [](lua::ByteArray b) { return b.size(); });
  struct Case {
    const char* chunk;
    const char* message;
  };
  // Fractions are rejected, not rounded, for indexes and values alike. The message prints the
  // number as given, or the type name if it's no number. "test:1:" is the chunk name and line.
  const Case cases[] = {
      {"local x = bytes[3]", "test:1: byte array index 3 out of range [0, 3)"},
      {"local x = bytes[-1]", "test:1: byte array index -1 out of range [0, 3)"},
      {"local x = bytes[0.5]", "test:1: byte array index 0.5 out of range [0, 3)"},
      {"bytes[3] = 1", "test:1: byte array index 3 out of range [0, 3)"},
      {"bytes[0] = 256", "test:1: a byte must be an integer in [0, 255], got 256"},
      {"bytes[0] = 1.5", "test:1: a byte must be an integer in [0, 255], got 1.5"},
      {"bytes[0] = 'x'", "test:1: a byte must be an integer in [0, 255], got string"},
      {"size('abc')", "test:1: bad argument #1 to 'size' (ByteArray expected, got string)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    EXPECT_EQ(ErrorOf(c.chunk), c.message);
  }
  // An unknown name reads as nil; only numeric indexes are range-checked.
  EXPECT_TRUE(Run("return bytes.Other")[0].isNil());
}

}  // namespace
