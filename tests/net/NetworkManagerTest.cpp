// The framework socket end to end: a loopback server, the socket client, the
// manager's queue, "DispatchMessage" and a real "Network" module in LuaJIT.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/AppConst.h"
#include "core/Base.h"
#include "core/NotiConst.h"
#include "framework/startup/StartUpCommand.h"
#include "net/ByteBuffer.h"
#include "net/NetworkManager.h"
#include "net/SocketCommand.h"
#include "platform/engine/core/Log.h"
#include "tests/net/SocketHostFixture.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// The scripts' "Network" module: records what OnSocket gets as one line each,
// reading data buffers and dumping status buffers.
constexpr std::string_view kNetwork = R"(
  got = {}
  Network = {}
  function Network.Start() started = (started or 0) + 1 end
  function Network.Unload() unloaded = true end
  function Network.Sum(a, b) return a + b, "sum" end
  function Network.OnSocket(id, buffer)
    local line = tostring(id)
    if id >= 101 and id <= 103 then
      local bytes = buffer:ToBytes()
      for i = 0, #bytes - 1 do line = line .. string.format(" %02X", bytes[i]) end
    else
      while true do
        local ok, b = pcall(buffer.ReadByte, buffer)
        if not ok then break end
        line = line .. " " .. string.char(b)
      end
      if id == 9 then error("OnSocket failed") end
    end
    got[#got + 1] = line
  end
  function Got() return table.concat(got, "|") end
  function Count() return #got end
)";

// The base class supplies the script state, the host object and the stepping; this fixture adds
// the manager under test and a loopback peer for it to talk to.
class NetworkManagerTest : public testsupport::ScriptHostTest {
 protected:
  // Order matters here: the script module is defined before the manager exists, and the dispatch
  // command is registered before any event can be queued. The global "mgr" comes last, once there
  // is a pointer to hand to the scripts.
  NetworkManagerTest() {
    Run(kNetwork);
    auto& facade = AppFacade::Instance();
    facade.RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandType::Of<SocketCommand>());
    manager = facade.AddManager<Tessaro::NetworkManager>(Tessaro::ManagerName::Network);
    state().Globals().Set("mgr", static_cast<engine::Object*>(manager));
  }
  // The address and port are static, and the first test sets them from a script, so they go back
  // to empty and 0 before another test runs.
  ~NetworkManagerTest() override {
    Tessaro::AppConst::SocketAddress.clear();
    Tessaro::AppConst::SocketPort = 0;
  }
  std::string Got() { return state().GetFunction("Got")->Call<std::string>(); }
  // Steps the host until the scripts have recorded n lines. Socket events reach the queue at no
  // fixed frame, so the tests wait on this count and not on a number of steps.
  bool GotAtLeast(std::size_t n) {
    return StepUntil([&] { return state().GetFunction("Count")->Call<std::size_t>() >= n; });
  }

  Tessaro::NetworkManager* manager = nullptr;
  gamepeer::GamePeer peer{gamepeer::PeerOptions{0, true, false, 60s}};
};

TEST_F(NetworkManagerTest, ScriptsConnectSendAndReadWhatTheServerSends) {
  Run("Tessaro.AppConst.SocketAddress = '127.0.0.1' Tessaro.AppConst.SocketPort = " + std::to_string(peer.port4()) +
      " Tessaro.LuaHelper.GetNetManager():SendConnect()");
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(GotAtLeast(1));
  // The connect event brings no bytes, so its line is the id alone.
  EXPECT_EQ(Got(), "101");

  Run("local b = Tessaro.ByteBuffer.New() b:WriteShort(1) b:WriteString('ab') mgr:SendMessage(b)");
  auto bytes = server->ReadExactly(8, 5s);
  ASSERT_TRUE(bytes);
  // The leading 06 00 is the body length, low byte first, and does not count itself: 2 bytes of
  // id, 2 of string length and 2 of text make 6, so the frame is 8 bytes long.
  EXPECT_EQ(*bytes, std::string("\x06\x00\x01\x00\x02\x00" "ab", 8));

  // Two frames in one write reach the scripts in the same frame, in order; then the server closes.
  ASSERT_TRUE(server->Send(std::string("\x05\x00\x01\x00" "ABC" "\x03\x00\x02\x00" "Z", 12)));
  server->Close();
  ASSERT_TRUE(GotAtLeast(4));
  // Ids 1 and 2 lie outside 101 to 103, so the script reads their bodies byte by byte as
  // characters. The close arrives as 103, and its buffer starts with the same code as a short:
  // 0x67 is 103, low byte first.
  EXPECT_EQ(Got(), "101|1 A B C|2 Z|103 67 00");
}

TEST_F(NetworkManagerTest, FailuresAndBadBodiesArriveAsExceptions) {
  LogCapture capture;
  Run("local b = Tessaro.ByteBuffer.New() b:WriteShort(1) mgr:SendMessage(b)");  // not connected
  ASSERT_TRUE(GotAtLeast(1));
  // Only the first 9 characters are compared, because the reason text follows the code 0x66 (102).
  EXPECT_EQ(Got().substr(0, 9), "102 66 00");

  manager->socketClient().ConnectServer("127.0.0.1", peer.port4());
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(GotAtLeast(2));
  ASSERT_TRUE(server->Send(std::string("\x01\x00\x07", 3)));  // a body without room for its id
  ASSERT_TRUE(GotAtLeast(3));
  // The code, then the reason as text.
  std::string reason = "ByteBuffer.ReadShort: 2 bytes wanted, 1 left";
  std::string hex = "|101|102 66 00";
  char buf[8];
  // The reason has its length in front as a short. Its 44 characters give " 2C 00"; the fixed 00
  // holds only while the text stays under 256 bytes.
  std::snprintf(buf, sizeof buf, " %02X 00", static_cast<unsigned>(reason.size()));
  hex += buf;
  for (unsigned char c : reason) {
    std::snprintf(buf, sizeof buf, " %02X", c);
    hex += buf;
  }
  // Only the end is compared, since the line of the first failure, with its own reason, comes
  // before it.
  EXPECT_TRUE(Got().ends_with(hex)) << Got();
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, " Distype:>Exception"));
  EXPECT_TRUE(server->WaitForClientClose(5s));

  // A body over 65535 bytes is a script error and sends nothing.
  EXPECT_THROW(Run("local b = Tessaro.ByteBuffer.New() b:WriteBytes(string.rep('x', 70000)) mgr:SendMessage(b)"),
               lua::ScriptError);
}

TEST_F(NetworkManagerTest, AScriptErrorInOnSocketEndsTheFramesDrain) {
  LogCapture capture;
  // Id 9 makes the script's OnSocket raise an error after reading the buffer but before it appends
  // to "got". Both events are queued before the step, so one drain meets them together.
  Tessaro::NetworkManager::AddEvent(9, std::make_shared<Tessaro::ByteBuffer>(std::vector<std::uint8_t>{'q'}));
  Run("Tessaro.NetworkManager.AddEvent(5, Tessaro.ByteBuffer.New('k'))");
  Step();
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, "OnSocket failed"));
  EXPECT_EQ(Tessaro::NetworkManager::PendingEvents(), 1u);  // waits for the next frame
  Step();
  // The failed event is not tried again: the second step delivers only id 5, and "9 q" was never
  // recorded.
  EXPECT_EQ(Got(), "5 k");
}

TEST_F(NetworkManagerTest, ScriptCallsGoToTheNetworkModule) {
  manager->OnInit();
  EXPECT_EQ(Run("return started")[0].AsNumber(), 1);
  // Both Lua results come back in order: 2 + 3 gives 5, then "sum".
  auto results = manager->CallMethod("Sum", std::vector<lua::Value>{2, 3});
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].AsNumber(), 5);
  // From a script the results arrive as one table, read here as r[1] and r[2]. Unload returns
  // nothing, which shows up as nil.
  auto fromScripts = Run("local r = mgr:CallMethod('Sum', 4, 5) return r[1], r[2], mgr:CallMethod('Unload')");
  EXPECT_EQ(fromScripts.at(0).AsNumber(), 9);
  EXPECT_EQ(fromScripts.at(1).AsString(), "sum");
  EXPECT_TRUE(fromScripts.at(2).isNil());
  manager->Unload();
  EXPECT_TRUE(Run("return unloaded")[0].AsBool());
}

TEST_F(NetworkManagerTest, BaseFindsTheManagerAgainOnceReplaced) {
  auto* other = host->AddComponent<Base>();
  EXPECT_EQ(other->NetManager(), manager);
  AppFacade::Instance().RemoveManager(Tessaro::ManagerName::Network);
  // After the removal the lookup must give null and not a remembered pointer to the old manager.
  EXPECT_EQ(other->NetManager(), nullptr);
  auto* again = AppFacade::Instance().AddManager<Tessaro::NetworkManager>(Tessaro::ManagerName::Network);
  EXPECT_EQ(other->NetManager(), again);
}

}  // namespace
