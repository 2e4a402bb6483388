// The socket subsystem as the scripts see it: real LuaJIT running real scripts
// against the bound classes.

#include <gtest/gtest.h>

#include <string>

#include "net/ByteBuffer.h"
#include "net/Event.h"
#include "net/NetworkManager.h"
#include "net/PelloClient.h"
#include "net/LuaBindings.h"
#include "platform/engine/core/Engine.h"
#include "platform/lua/EngineBindings.h"
#include "tests/support/LuaStack.h"

namespace {

// Gives each test a fresh script state with the engine and network classes bound. The event bus
// and the network manager keep process-wide state, so both are reset before and after.
class NetBindingsTest : public testsupport::LuaTest {
 protected:
  NetBindingsTest() {
    Pello::Event::clear();
    Tessaro::NetworkManager::ResetForTests();
    lua::BindEngine(state);  // the network manager is a component
    Tessaro::BindNet(state);
  }
  ~NetBindingsTest() override {
    // Closing comes before the resets, so that anything the freed objects still leave on the bus
    // or in the manager is cleared as well.
    state.Close();  // frees the scripts' objects (a client among them)
    Pello::Event::clear();
    Tessaro::NetworkManager::ResetForTests();
  }
};

TEST_F(NetBindingsTest, ByteBufferEncodesAndDecodesFromScripts) {
  // The byte array is indexed from 0, unlike a Lua table, hence the loop to #bytes - 1. New
  // without an argument gives a buffer for writing, and New with bytes gives one for reading.
  auto results = Run(R"(
    local b = Tessaro.ByteBuffer.New()
    b:WriteShort(1) b:WriteFloat(1.0) b:WriteString("ab") b:WriteLong(-3) b:WriteByte(255)
    b:Flush()
    local bytes = b:ToBytes()
    local hex = {}
    for i = 0, #bytes - 1 do hex[#hex + 1] = string.format("%02X", bytes[i]) end
    -- Read mode over a Lua string and over a byte array.
    local s = Tessaro.ByteBuffer.New(string.char(1, 0, 0x3F, 0x80, 0, 0, 2, 0, 0x61, 0x62))
    local a = Tessaro.ByteBuffer.New(bytes)
    a:ReadShort() a:ReadFloat() a:ReadString()
    return table.concat(hex, " "), s:ReadShort(), s:ReadFloat(), s:ReadString(), a:ReadLong(), a:ReadByte()
  )");
  ASSERT_EQ(results.size(), 6u);
  // Byte order differs by type. The short 1 is 01 00, low byte first, while the float 1.0 is 3F 80
  // 00 00, high byte first. The string carries a 16-bit length, 02 00, before its two bytes, and
  // -3 takes eight bytes starting with FD.
  EXPECT_EQ(results[0].AsString(), "01 00 3F 80 00 00 02 00 61 62 FD FF FF FF FF FF FF FF FF");
  EXPECT_EQ(results[1].AsNumber(), 1);
  EXPECT_EQ(results[2].AsNumber(), 1.0);
  EXPECT_EQ(results[3].AsString(), "ab");
  EXPECT_EQ(results[4].AsNumber(), -3);
  EXPECT_EQ(results[5].AsNumber(), 255);
}

TEST_F(NetBindingsTest, ByteArraysAndByteStringsKeepTheirKinds) {
  // The same kind of payload is written twice but read back through two methods: ReadBytes yields
  // a byte array object, and ReadBuffer yields a plain Lua string.
  auto results = Run(R"(
    local b = Tessaro.ByteBuffer.New()
    b:WriteBytes("\0\1") b:WriteBuffer("xyz")
    local r = Tessaro.ByteBuffer.New(b:ToBytes())
    local array, text = r:ReadBytes(), r:ReadBuffer()
    return tostring(array), #array, array[1], type(text), text
  )");
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].AsString(), "ByteArray(2)");
  // Index 1 is the second byte, as the array counts from 0.
  EXPECT_EQ(results[2].AsNumber(), 1);
  EXPECT_EQ(results[3].AsString(), "string");
  EXPECT_EQ(results[4].AsString(), "xyz");
}

TEST_F(NetBindingsTest, ByteBufferMisuseRaisesScriptErrors) {
  struct Case {
    const char* chunk;
    const char* text;
  };
  // The limits are tested just where they matter: 65536 characters are one more than a 16-bit
  // length can hold, and '\1' reaches Lua as a single byte where ReadInt wants four. An explicit
  // nil is refused, although leaving the argument out is allowed.
  const Case cases[] = {
      {"Tessaro.ByteBuffer.New():ReadByte()", "the buffer is in write mode"},
      {"Tessaro.ByteBuffer.New('x'):WriteByte(1)", "the buffer is in read mode"},
      {"Tessaro.ByteBuffer.New('\\1'):ReadInt()", "4 bytes wanted, 1 left"},
      {"Tessaro.ByteBuffer.New():WriteShort(70000)", "integer in [0, 65535] expected"},
      {"Tessaro.ByteBuffer.New():WriteByte(1.5)", "integer in [0, 255] expected"},
      {"Tessaro.ByteBuffer.New():WriteString(string.rep('x', 65536))", "do not fit a 16-bit length"},
      {"local b = Tessaro.ByteBuffer.New() b:Close() b:ToBytes()", "the buffer is closed"},
      {"Tessaro.ByteBuffer.New(nil)", "nil is no byte string"},
  };
  for (const auto& c : cases) {
    // Names the failing chunk in the report, as all the cases share one check.
    SCOPED_TRACE(c.chunk);
    EXPECT_NE(ErrorOf(c.chunk).find(c.text), std::string::npos);
  }
}

TEST_F(NetBindingsTest, ProtocolIdsAreConstants) {
  auto results = Run("return Tessaro.Protocal.Connect, Tessaro.Protocal.Exception, Tessaro.Protocal.Disconnect");
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[0].AsNumber(), 101);
  EXPECT_EQ(results[1].AsNumber(), 102);
  EXPECT_EQ(results[2].AsNumber(), 103);
}

TEST_F(NetBindingsTest, ScriptsMakeAndReachTheOneClient) {
  // The second New runs under pcall, so its error comes back as the values ok and err instead of
  // ending the script.
  auto results = Run(R"(
    local c = Pello.PelloClient.New()
    local same = Pello.PelloClient.app == c
    local ok, err = pcall(Pello.PelloClient.New)
    return same, ok, err, c:SendClientCall(1, "x"), c:SendClientCallWithZip(1, nil), c:SendClienCallByString(1, "x"),
           c:SendClientParamCall(1, "x"), c:NetIsConnect()
  )");
  ASSERT_EQ(results.size(), 8u);
  EXPECT_TRUE(results[0].AsBool());
  EXPECT_FALSE(results[1].AsBool());
  EXPECT_NE(results[2].AsString().find("Only one instance of PelloClient!"), std::string::npos);
  // Without a connection each send variant answers -1 and raises no script error, even for the nil
  // payload.
  for (int i : {3, 4, 5, 6}) EXPECT_EQ(results[i].AsNumber(), -1) << i;
  EXPECT_FALSE(results[7].AsBool());
  EXPECT_NE(Pello::PelloClient::app, nullptr);

  // Destroying the client explicitly empties the shared app pointer, and scripts then read it as
  // nil.
  Run("Pello.PelloClient.app:destroy()");
  EXPECT_EQ(Pello::PelloClient::app, nullptr);
  EXPECT_TRUE(Run("return Pello.PelloClient.app == nil")[0].AsBool());
}

TEST_F(NetBindingsTest, TheClientGoesWithTheScriptsLastReference) {
  // A global variable keeps the client alive between the separate Run calls.
  Run("client = Pello.PelloClient.New()");
  EXPECT_NE(Pello::PelloClient::app, nullptr);
  // The app pointer does not keep the client alive, so dropping the global is enough. Lua needs
  // one collection to run an object's finalizer and another to free its memory, hence the two
  // calls.
  Run("client = nil collectgarbage() collectgarbage()");
  EXPECT_EQ(Pello::PelloClient::app, nullptr);
  Run("client = Pello.PelloClient.New()");  // a new one may be made
  EXPECT_NE(Pello::PelloClient::app, nullptr);
}

TEST_F(NetBindingsTest, IsIPv6AnswersWithTheHostAsSecondResult) {
  // Lua strings cannot be changed in place, so the host, which the C++ function takes by
  // reference, comes back as a second result. The flag may be left out, as here.
  auto v4 = Run("return Tessaro.Util.IsIPv6('127.0.0.1')");
  ASSERT_EQ(v4.size(), 2u);
  EXPECT_FALSE(v4[0].AsBool());
  EXPECT_EQ(v4[1].AsString(), "127.0.0.1");
  auto v6 = Run("return Tessaro.Util.IsIPv6('::1', true)");
  ASSERT_EQ(v6.size(), 2u);
  EXPECT_TRUE(v6[0].AsBool());
  EXPECT_EQ(v6[1].AsString(), "::1");
}

TEST_F(NetBindingsTest, NetworkManagerQueuesAndSendsForScripts) {
  // The engine is local to this test, while the script state belongs to the fixture and lives
  // longer.
  engine::Engine engine;
  auto* host = engine.CreateSceneObject("GameManager");
  auto* manager = host->AddComponent<Tessaro::NetworkManager>();
  state.Globals().Set("mgr", manager);
  auto results = Run(R"(
    Tessaro.NetworkManager.AddEvent(7, Tessaro.ByteBuffer.New())
    local b = Tessaro.ByteBuffer.New()
    b:WriteShort(1)
    mgr:SendMessage(b)   -- not connected: reported, and the buffer is spent
    return pcall(b.ToBytes, b)
  )");
  // The send used up the buffer although nothing was connected, so ToBytes on it fails.
  EXPECT_FALSE(results.at(0).AsBool());
  // One event comes from AddEvent and the other from the send that found no connection. Both stay
  // queued, as nothing here processes them.
  EXPECT_EQ(Tessaro::NetworkManager::PendingEvents(), 2u);
  // Removes the scripts' reference before the engine goes out of scope, so that the state is not
  // left with a pointer to a destroyed manager.
  state.Globals().Set("mgr", nullptr);
}

}  // namespace
