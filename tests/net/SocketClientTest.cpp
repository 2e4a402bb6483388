#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/AppConst.h"
#include "framework/startup/AppFacade.h"
#include "core/ControllerCommand.h"
#include "core/NotiConst.h"
#include "net/ByteBuffer.h"
#include "net/NetworkManager.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/Hex.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;
using engine::LogCapture;
using engine::LogLevel;
using Tessaro::ByteBuffer;
using Tessaro::NetworkManager;
using Tessaro::SocketEvent;

namespace {

// Stands in for the scripts' "Network"."OnSocket": records what the manager dispatches.
std::vector<SocketEvent> dispatched;
int failOnId = -1;

class RecordingCommand : public ControllerCommand {
 public:
  void Execute(IMessage& message) override {
    auto item = std::any_cast<SocketEvent>(message.Body());
    dispatched.push_back(item);
    if (item.first == failOnId) throw std::runtime_error("script error");
  }
};

using testsupport::Hex;

class SocketClientTest : public testsupport::HostTest {
 protected:
  SocketClientTest() {
    dispatched.clear();
    failOnId = -1;
    NetworkManager::ResetForTests();
    Engine().CreateSceneObject("GameManager");
    auto& facade = AppFacade::Instance();
    facade.RegisterCommand(NotiConst::DISPATCH_MESSAGE, CommandType::Of<RecordingCommand>());
    manager = facade.AddManager<NetworkManager>("NetworkManager");
  }
  ~SocketClientTest() override {
    engine.reset();
    NetworkManager::ResetForTests();
    Tessaro::AppConst::SocketAddress.clear();
    Tessaro::AppConst::SocketPort = 0;
  }

  // Frames until `done`, as the running game would.
  bool TickUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      Engine().Tick(0.02f);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  void TickFor(std::chrono::milliseconds span) {
    TickUntil([] { return false; }, span);
  }
  bool Seen(std::size_t n) {
    return TickUntil([&] { return dispatched.size() >= n; });
  }

  std::unique_ptr<gamepeer::PeerConnection> Connect() {
    manager->socketClient().ConnectServer("127.0.0.1", peer.port4());
    auto server = peer.Accept(5s);
    EXPECT_TRUE(server);
    EXPECT_TRUE(Seen(1));
    EXPECT_EQ(dispatched.at(0).first, Tessaro::Protocal::Connect);
    EXPECT_TRUE(dispatched.at(0).second->ToBytes().empty());
    dispatched.clear();
    return server;
  }

  gamepeer::GamePeer peer{gamepeer::PeerOptions{0, true, false, 60s}};
  NetworkManager* manager = nullptr;
};

TEST_F(SocketClientTest, ReceivedFramesReachTheScriptsInOrder) {
  auto server = Connect();
  ASSERT_TRUE(server);
  // One item with protocol id 1, read on from after the id.
  ASSERT_TRUE(server->Send(std::string("\x05\x00\x01\x00" "ABC", 7)));
  ASSERT_TRUE(Seen(1));
  ASSERT_EQ(dispatched[0].first, 1);
  auto& buffer = *dispatched[0].second;
  EXPECT_EQ(buffer.ReadByte(), 0x41);
  EXPECT_EQ(buffer.ReadByte(), 0x42);
  EXPECT_EQ(buffer.ReadByte(), 0x43);
  EXPECT_THROW(buffer.ReadByte(), Tessaro::ByteBufferError);

  // Two frames in one write: two items, handed over in one frame, in order.
  dispatched.clear();
  ASSERT_TRUE(server->Send(std::string("\x02\x00\x07\x00" "\x03\x00\x08\x00" "z", 9)));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (NetworkManager::PendingEvents() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  Engine().Tick(0.02f);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].first, 7);
  EXPECT_EQ(dispatched[1].first, 8);
  EXPECT_EQ(dispatched[1].second->ReadByte(), 'z');

  // A frame split over reads is handed over once, when its last byte has come.
  dispatched.clear();
  const std::size_t cuts[] = {1, 3};
  ASSERT_TRUE(server->Send(std::string("\x04\x00\x09\x00" "hi", 6), cuts, 30ms));
  ASSERT_TRUE(Seen(1));
  TickFor(50ms);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].first, 9);
}

TEST_F(SocketClientTest, ServerCloseReportsDisconnect) {
  LogCapture capture;
  auto server = Connect();
  ASSERT_TRUE(server);
  server->Close();
  ASSERT_TRUE(Seen(1));
  EXPECT_EQ(dispatched[0].first, Tessaro::Protocal::Disconnect);
  EXPECT_EQ(Hex(dispatched[0].second->ToBytes()), "67 00");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Connection was closed by the server:>bytesRead < 1 Distype:>Disconnect"));
  EXPECT_FALSE(manager->socketClient().connected());
}

TEST_F(SocketClientTest, BodyShorterThanItsIdEndsTheConnectionAsAnException) {
  LogCapture capture;
  auto server = Connect();
  ASSERT_TRUE(server);
  // A good frame, then one whose body cannot hold an id, then one that is lost.
  ASSERT_TRUE(server->Send(std::string("\x02\x00\x05\x00" "\x01\x00\x07" "\x02\x00\x06\x00", 11)));
  ASSERT_TRUE(Seen(2));
  TickFor(50ms);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].first, 5);
  EXPECT_EQ(dispatched[1].first, Tessaro::Protocal::Exception);
  ByteBuffer report(dispatched[1].second->ToBytes());
  EXPECT_EQ(report.ReadShort(), 102);
  EXPECT_EQ(report.ReadString(), "ByteBuffer.ReadShort: 2 bytes wanted, 1 left");
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error,
      "Connection was closed by the server:>ByteBuffer.ReadShort: 2 bytes wanted, 1 left Distype:>Exception"));
  EXPECT_TRUE(server->WaitForClientClose(5s));
}

TEST_F(SocketClientTest, SendMessageWritesOneFrameAndClosesTheBuffer) {
  auto server = Connect();
  ASSERT_TRUE(server);
  ByteBuffer buffer;
  buffer.WriteShort(1);
  buffer.WriteString("ab");
  manager->SendMessage(buffer);
  EXPECT_TRUE(buffer.closed());
  auto bytes = server->ReadExactly(8, 5s);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Hex({bytes->begin(), bytes->end()}), "06 00 01 00 02 00 61 62");

  // A body over 65535 bytes is refused before anything goes out.
  ByteBuffer big;
  big.WriteBytes(std::vector<std::uint8_t>(70000, 1));
  EXPECT_THROW(manager->SendMessage(big), std::length_error);
  EXPECT_FALSE(big.closed());
  ByteBuffer next;
  next.WriteShort(2);
  manager->SendMessage(next);
  bytes = server->ReadExactly(4, 5s);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(Hex({bytes->begin(), bytes->end()}), "02 00 02 00");
}

TEST_F(SocketClientTest, FailuresReachTheScriptsAsExceptions) {
  LogCapture capture;
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string reason;
  };
  std::uint16_t closedPort = peer.port4();
  peer.StopListening();
  const Case cases[] = {
      {"unconnected send",
       [&] {
         ByteBuffer b;
         b.WriteShort(1);
         manager->SendMessage(b);
       },
       "SessionSend: the socket is not connected"},
      {"refused connect", [&] { manager->socketClient().ConnectServer("127.0.0.1", closedPort); },
       "Connection refused"},
      {"bad port", [&] { manager->socketClient().ConnectServer("127.0.0.1", 70000); },
       "port 70000 is out of range"},
      {"unresolvable name", [&] { manager->SendConnect(); }, ""},  // AppConst's address is empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dispatched.clear();
    c.act();
    ASSERT_TRUE(Seen(1));
    TickFor(30ms);
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0].first, Tessaro::Protocal::Exception);
    ByteBuffer report(dispatched[0].second->ToBytes());
    EXPECT_EQ(report.ReadShort(), 102);
    if (!c.reason.empty()) {
      EXPECT_EQ(report.ReadString(), c.reason);
    }
  }
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Connection refused"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "port 70000 is out of range"));
}

TEST_F(SocketClientTest, SendConnectUsesTheScriptsAddress) {
  Tessaro::AppConst::SocketAddress = "127.0.0.1";
  Tessaro::AppConst::SocketPort = peer.port4();
  manager->SendConnect();
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(Seen(1));
  EXPECT_EQ(dispatched[0].first, Tessaro::Protocal::Connect);
}

TEST_F(SocketClientTest, ReconnectClosesTheOldConnectionFirst) {
  auto first = Connect();
  ASSERT_TRUE(first);
  manager->socketClient().ConnectServer("127.0.0.1", peer.port4());
  auto second = peer.Accept(5s);
  ASSERT_TRUE(second);
  EXPECT_TRUE(first->WaitForClientClose(5s));
  ASSERT_TRUE(Seen(1));
  EXPECT_EQ(dispatched[0].first, Tessaro::Protocal::Connect);
  // Half a frame from the old connection can never disturb the new framing.
  first->Send(std::string("\x09\x00\x01", 3));
  ASSERT_TRUE(second->Send(std::string("\x02\x00\x04\x00", 4)));
  ASSERT_TRUE(Seen(2));
  TickFor(50ms);
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[1].first, 4);
}

TEST_F(SocketClientTest, AScriptErrorEndsTheFramesDrainAndTheRestWait) {
  LogCapture capture;
  NetworkManager::AddEvent(1, std::make_shared<ByteBuffer>());
  NetworkManager::AddEvent(2, std::make_shared<ByteBuffer>());
  NetworkManager::AddEvent(3, std::make_shared<ByteBuffer>());
  failOnId = 1;
  Engine().Tick(0.02f);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(NetworkManager::PendingEvents(), 2u);
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, "script error"));
  Engine().Tick(0.02f);
  ASSERT_EQ(dispatched.size(), 3u);
  EXPECT_EQ(dispatched[2].first, 3);
}

TEST_F(SocketClientTest, DestroyingTheManagerClosesTheSocket) {
  LogCapture capture;
  auto server = Connect();
  ASSERT_TRUE(server);
  Engine().Destroy(manager);
  Engine().Tick(0.02f);
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "~NetworkManager was destroy"));
  EXPECT_TRUE(server->WaitForClientClose(5s));
}

}  // namespace
