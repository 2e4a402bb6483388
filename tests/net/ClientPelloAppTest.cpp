// The socket host end to end: a loopback game server, the client, the bus and a
// real Event.Brocast in LuaJIT that records what reaches it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/ByteString.h"
#include "net/Event.h"
#include "net/PelloClient.h"
#include "net/clientPelloApp.h"
#include "platform/engine/core/Log.h"
#include "tests/net/SocketHostFixture.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;
using engine::LogCapture;
using engine::LogLevel;
using gamepeer::EncodePacket;
using gamepeer::EncodePacketHeader;
using Pello::ByteString;
using Pello::Event;
using Pello::EventArgs;

namespace {

// The scripts' side: Event.Brocast records every call as one line; the client
// module connects when the host says resources are ready, and sends a request
// once the connection is up. A packet whose body is "boom" makes Brocast fail.
constexpr std::string_view kScripts = R"(
  seen = {}
  inits = 0
  local function text(v) return type(v) == "string" and ("'" .. v .. "'") or tostring(v) end
  Event = {}
  function Event.Brocast(name, ...)
    local parts = { name }
    for i = 1, select("#", ...) do parts[#parts + 1] = text((select(i, ...))) end
    seen[#seen + 1] = table.concat(parts, " ")
    if select(3, ...) == "boom" then error("script failed on boom") end
    if name == "onConnectStatus" and (...) and request then
      sent = Pello.PelloClient.app:SendClientCall(1001, request)
    end
  end
  PelloClientLua = {}
  function PelloClientLua.Init()
    inits = inits + 1
    if server then Pello.PelloClient.app:ConnectServer(server, port) end
  end
  function Seen() return table.concat(seen, "\n") end
  function Count() return #seen end
)";

// Runs the host component inside an engine with a Lua state. What the tests check is mainly the
// list of lines that the script's Event.Brocast has recorded.
class ClientPelloAppTest : public testsupport::ScriptHostTest {
 protected:
  ClientPelloAppTest() {
    // The scripts come first, so Event.Brocast exists before the host can deliver anything.
    Run(kScripts);
    app = Engine().CreateSceneObject("clientPelloApp")->AddComponent<clientPelloApp>();
    Step();  // the first frame makes the client
  }

  // Fetches the recorded calls as one text and splits it at the newlines. For two records a and b
  // joined by a newline, at goes 0, 2, 4 and the loop stops past the end. An empty text gives no
  // lines instead of one blank line.
  std::vector<std::string> Seen() {
    std::vector<std::string> lines;
    std::string all = state().GetFunction("Seen")->Call<std::string>();
    for (std::size_t at = 0; !all.empty() && at <= all.size();) {
      std::size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      lines.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  // Counts the calls on the Lua side, which is cheaper in a waiting loop than fetching and
  // splitting the text.
  std::size_t Count() { return state().GetFunction("Count")->Call<std::size_t>(); }
  // Keeps stepping while it waits, since packets and status changes reach the scripts only during
  // a step. Returns false when the time runs out.
  bool SeenAtLeast(std::size_t n, std::chrono::milliseconds timeout = 5s) {
    return StepUntil([&] { return Count() >= n; }, timeout);
  }
  // Puts a packet on the outgoing queue directly, without a socket. It waits there until the next
  // step delivers it.
  void Fire(std::int16_t eventType, std::int32_t netCall, std::string_view bytes) {
    Event::fireOut("onEventBackFromServer", EventArgs::Of(eventType, netCall, ByteString::Copy(bytes)));
  }

  clientPelloApp* app = nullptr;
  // Each test has its own server and asks it for its ports, so no port number is fixed in the
  // tests.
  gamepeer::GamePeer peer{gamepeer::PeerOptions{0, true, true, 60s}};
};

// Adds the server address as a parameter, so the same scenario runs over both address families.
class ClientPelloAppLoopback : public ClientPelloAppTest, public testing::WithParamInterface<const char*> {};

TEST_P(ClientPelloAppLoopback, ScriptsConnectRequestAndHearTheServer) {
  std::string address = GetParam();
  // The globals must be set before the resource event, because Init connects at once if server is
  // present and Brocast sends request as soon as the connection is up.
  state().Globals().Set("server", address);
  state().Globals().Set("port", address == "::1" ? peer.port6() : peer.port4());
  state().Globals().Set("request", std::string("\x01\x02\x03", 3));
  ASSERT_NE(Pello::PelloClient::app, nullptr);

  // Resources ready: the scripts' client module connects.
  Event::fireIn("onResourceInitFinish", EventArgs{});
  // fireIn only queues the event. This call runs its handlers here, so inits can be checked
  // without a step.
  Event::processInEvents();
  EXPECT_EQ(Run("return inits")[0].AsNumber(), 1);
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(SeenAtLeast(1));
  EXPECT_EQ(Seen()[0], "onConnectStatus true");

  // The request the scripts sent when the connection came up.
  auto frame = server->ReadFrame(5s);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->event, 1001);
  // The call number in the frame is the value SendClientCall returned to the script, which is
  // compared below through sent. Scripts can match a reply to its request by it.
  EXPECT_EQ(frame->callId, 1);
  EXPECT_EQ(frame->body, std::string("\x01\x02\x03", 3));
  EXPECT_EQ(Run("return sent")[0].AsNumber(), 1);

  // Replies: padded, gzipped, event 0xFFFF; then the server goes away.
  ASSERT_TRUE(server->Send(EncodePacket({7, 1, std::string("AB\0\0", 4)}) + EncodePacket({8, 2, "hi\0", true}) +
                           EncodePacket({-1, 0, ""})));
  // Closed right after sending: the replies already on their way must still arrive, ahead of the
  // status change.
  server->Close();
  // Five records are due: the connection coming up, three packets and the connection going down.
  ASSERT_TRUE(SeenAtLeast(5));
  // Goes on a little longer so that a repeated status would show up in the exact comparison. The
  // bodies arrive without their trailing zero bytes, so AB followed by two zeros is seen as AB.
  StepFor(50ms);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"onConnectStatus true", "OnNetPacket 7 1 'AB'", "OnNetPacket 8 2 'hi'",
                                              "OnNetPacket -1 0 ''", "onConnectStatus false"}));
}

// Test names may hold only letters, digits and underscores, so an address cannot serve as one. The
// first character decides: ::1 starts with a colon and is called IPv6.
INSTANTIATE_TEST_SUITE_P(Families, ClientPelloAppLoopback, testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.param[0] == ':' ? "IPv6" : "IPv4"); });

TEST_F(ClientPelloAppTest, RefusedConnectReachesTheScriptsOnce) {
  // The port is noted before the listeners close; afterwards nobody answers there and the connect
  // is refused.
  std::uint16_t port = peer.port4();
  peer.StopListening();
  Run("Pello.PelloClient.app:ConnectServer('127.0.0.1', " + std::to_string(port) + ")");
  ASSERT_TRUE(SeenAtLeast(1));
  // Without a connection the call returns -1 instead of a call number.
  EXPECT_EQ(Run("return Pello.PelloClient.app:SendClientCall(1, 'x')")[0].AsNumber(), -1);
  // Leaves time for a second failure report, which the exact comparison below would reveal.
  StepFor(100ms);
  EXPECT_EQ(Seen(), std::vector<std::string>{"onConnectStatus false"});
}

TEST_F(ClientPelloAppTest, MalformedInputKeepsWhatCameBeforeAndReportsOnce) {
  Run("Pello.PelloClient.app:ConnectServer('127.0.0.1', " + std::to_string(peer.port4()) + ")");
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(SeenAtLeast(1));
  // A header with -5 as its first field sits between two good packets. The one before it must be
  // delivered. The one after it must not, because the packet boundaries are lost from there on.
  ASSERT_TRUE(server->Send(EncodePacket({1, 1, "before"}) + EncodePacketHeader(-5, 0, 0, 1, 1) +
                           EncodePacket({2, 2, "after"})));
  ASSERT_TRUE(SeenAtLeast(3));
  StepFor(50ms);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"onConnectStatus true", "OnNetPacket 1 1 'before'",
                                              "onConnectStatus false"}));
  // The client ends the connection itself; the server has not closed its side.
  EXPECT_TRUE(server->WaitForClientClose(5s));
}

TEST_F(ClientPelloAppTest, PacketsReadBeforeAConnectionDownReachTheScriptsFirstAndWaitOutAPause) {
  // Enough packets for several reads; the scripts check their order and note how
  // many came before the connection went down.
  Run(R"(
    got, inOrder, downAfter, firstLast = 0, true, nil, 0
    function Event.Brocast(name, a, b, payload)
      if name == "OnNetPacket" then
        inOrder = inOrder and b == got
        got = got + 1
        firstLast = firstLast + payload:byte(1) + payload:byte(-1)
      elseif a == false then
        downAfter = got
      end
    end
  )");
  Run("Pello.PelloClient.app:ConnectServer('127.0.0.1', " + std::to_string(peer.port4()) + ")");
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  // The replaced Brocast no longer fills seen, so waiting on the record count would time out. The
  // client is asked directly instead.
  ASSERT_TRUE(StepUntil([&] { return Pello::PelloClient::app->NetIsConnect(); }));
  Step();  // the connection status

  constexpr int kPackets = 3000;
  std::string stream;
  // Each body is 1002 bytes, about 3 MB in all, with different first and last characters so that a
  // body cut at the wrong place is noticed.
  for (int i = 0; i < kPackets; ++i) stream += EncodePacket({1, i, "<" + std::string(1000, 'x') + ">"});
  // Paused before anything is sent, so the whole stream has to pile up in the queue.
  Event::pause();
  ASSERT_TRUE(server->Send(stream));
  server->Close();
  auto deadline = std::chrono::steady_clock::now() + 5s;
  // One entry more than the packets, for the connection going down. The loop only sleeps and never
  // steps, so the queue must fill without the help of the engine loop.
  while (Event::pendingCount(Event::Direction::Out) < kPackets + 1u && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(Event::pendingCount(Event::Direction::Out), kPackets + 1u);
  Step();
  Step();
  // Two steps have passed, yet a paused bus has handed over nothing.
  EXPECT_EQ(Run("return got")[0].AsNumber(), 0);

  Event::resume();
  Step();
  // A single step after resuming empties the whole queue.
  EXPECT_EQ(Run("return got")[0].AsNumber(), kPackets);
  EXPECT_TRUE(Run("return inOrder")[0].AsBool());
  // Taken at the moment the status turned false: it equals the full count only if no packet came
  // after the status.
  EXPECT_EQ(Run("return downAfter")[0].AsNumber(), kPackets);
  // Each packet adds 60 for its first byte and 62 for its last, which makes 366000 for 3000
  // packets.
  EXPECT_EQ(Run("return firstLast")[0].AsNumber(), kPackets * ('<' + '>'));
}

TEST_F(ClientPelloAppTest, AScriptErrorInTheMiddleOfAReadAffectsThatPacketOnly) {
  LogCapture capture;
  Run("Pello.PelloClient.app:ConnectServer('127.0.0.1', " + std::to_string(peer.port4()) + ")");
  auto server = peer.Accept(5s);
  ASSERT_TRUE(server);
  ASSERT_TRUE(SeenAtLeast(1));
  // Sent in one piece, so the failing packet has good ones on both sides in the same stream.
  ASSERT_TRUE(server->Send(EncodePacket({1, 1, "one"}) + EncodePacket({2, 2, "boom"}) + EncodePacket({3, 3, "three"})));
  // One status and three packets. The failing one is counted too, because Brocast records the call
  // before it raises the error.
  ASSERT_TRUE(SeenAtLeast(4));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"onConnectStatus true", "OnNetPacket 1 1 'one'", "OnNetPacket 2 2 'boom'",
                                              "OnNetPacket 3 3 'three'"}));
  std::size_t errors = 0;
  for (const auto& e : capture.Entries())
    errors += e.level == LogLevel::Error &&
              e.text.find("Event::processOutEvents: event=onEventBackFromServer\n") != std::string::npos &&
              e.text.find("script failed on boom") != std::string::npos;
  // Exactly one error names both the event and the script's message, so the packets around it
  // caused none.
  EXPECT_EQ(errors, 1u);
  // A script error is not a network error, and the connection has to stay up.
  EXPECT_TRUE(Pello::PelloClient::app->NetIsConnect());
}

TEST_F(ClientPelloAppTest, WhatIsFiredBetweenStepsArrivesInFiringOrderAtTheNextStep) {
  // The two events have different names, so the order must hold across the whole queue and not
  // just within one name.
  Event::fireOut("onConnectStatus", EventArgs::Of(false));
  Fire(5, 6, "pkt");
  EXPECT_EQ(Count(), 0u);  // nothing reaches the scripts outside a physics step
  Step();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"onConnectStatus false", "OnNetPacket 5 6 'pkt'"}));
}

TEST_F(ClientPelloAppTest, APausedBusDeliversNothingUntilResumed) {
  Event::pause();
  Fire(1, 1, "a");
  Step();
  Fire(2, 2, "b");
  Step();
  Step();
  EXPECT_EQ(Count(), 0u);
  Event::resume();
  // Fired after resuming but before the step, so it has to line up behind the two packets held
  // back during the pause.
  Fire(3, 3, "c");
  Step();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"OnNetPacket 1 1 'a'", "OnNetPacket 2 2 'b'", "OnNetPacket 3 3 'c'"}));
}

TEST_F(ClientPelloAppTest, AFailingScriptCallDoesNotStopLaterPackets) {
  LogCapture capture;
  // The script raises its error when the packet body, the third value after the event name, is
  // boom.
  Fire(1, 1, "boom");
  Fire(2, 2, "fine");
  Step();
  EXPECT_EQ(Seen(), (std::vector<std::string>{"OnNetPacket 1 1 'boom'", "OnNetPacket 2 2 'fine'"}));
  bool logged = false;
  for (const auto& e : capture.Entries())
    logged |= e.level == LogLevel::Error &&
              e.text.find("Event::processOutEvents: event=onEventBackFromServer\n") != std::string::npos &&
              e.text.find("script failed on boom") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(ClientPelloAppTest, EventTypesKeepTheirSignAndPayloadsTheirDeliveredLength) {
  // The byte string reaches the scripts as the bus delivered it: array and length.
  std::shared_ptr<std::uint8_t[]> block(new std::uint8_t[4]{'x', 'y', 0, 0});
  // The array holds 4 bytes but the length given is 2, so the scripts must see xy. The pointer
  // shares ownership with block, which keeps the array alive while the event is queued. The type
  // -1 must not turn into 65535 on the way.
  Event::fireOut("onEventBackFromServer",
                 EventArgs::Of(std::int16_t{-1}, -7, ByteString(std::shared_ptr<const std::uint8_t>(block, block.get()), 4, 2)));
  Step();
  EXPECT_EQ(Seen(), std::vector<std::string>{"OnNetPacket -1 -7 'xy'"});
}

TEST_F(ClientPelloAppTest, AMissingBrocastIsLoggedAndLookedUpAgain) {
  LogCapture capture;
  Run("saved = Event.Brocast Event.Brocast = nil");
  Fire(1, 1, "lost");
  Step();
  // The missing function is reported at Info level, and the packet is dropped instead of being
  // kept for later.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Lua function not found: Event.Brocast"));
  Run("Event.Brocast = saved");
  Fire(2, 2, "found");
  Step();
  // The restored function is found by the very next delivery, so a failed lookup is not
  // remembered. The lost packet does not come back.
  EXPECT_EQ(Seen(), std::vector<std::string>{"OnNetPacket 2 2 'found'"});
}

TEST_F(ClientPelloAppTest, WithoutALuaStateDeliveriesReachNothing) {
  luaManager->Close();
  Fire(1, 1, "x");
  Engine().Tick(0.02f);
  // The queue is empty, so the event was taken out and dropped; otherwise entries would pile up
  // for as long as there is no state.
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
}

TEST_F(ClientPelloAppTest, DestroyingTheHostWithdrawsItAndEndsTheClient) {
  LogCapture capture;
  Fire(1, 1, "queued");  // still queued when the host goes
  Engine().Destroy(app->sceneObject());
  Step();
  // The two log lines frame the teardown; the second shows that OnDestroy ran through to its end.
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "clientapp::OnDestroy(): begin"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "clientapp::OnDestroy(): end"));
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Warning, "PelloClient::destroy()"));
  EXPECT_EQ(Pello::PelloClient::app, nullptr);
  // The packet queued before the destruction was dropped and not delivered during the teardown.
  EXPECT_EQ(Count(), 0u);
  // Names stay known, with nobody behind them: nothing is queued any more.
  Fire(2, 2, "late");
  Event::fireIn("SendClientCall", EventArgs::Of(1, ByteString::Copy("x")));
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
  EXPECT_EQ(Event::pendingCount(Event::Direction::In), 0u);
}

TEST_F(ClientPelloAppTest, ASecondHostFailsAtItsFirstFrameAndTheClientStays) {
  LogCapture capture;
  auto* first = Pello::PelloClient::app;
  Engine().CreateSceneObject("second")->AddComponent<clientPelloApp>();
  // The client is made in the first frame of a host, so the failure shows up in this step and not
  // when the component is added.
  Step();
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, "Only one instance of PelloClient!"));
  // The same pointer as before: the failed second host has neither replaced nor cleared the
  // running client.
  EXPECT_EQ(Pello::PelloClient::app, first);
}

TEST_F(ClientPelloAppTest, TheHostSurvivesSceneLoads) {
  // Only the fixture's host object is marked here. The object that carries app gets no such call
  // in this test, so its survival must come from the component itself.
  Engine().DontDestroyOnLoad(host);  // as the game manager keeps its object
  Engine().LoadScene([](engine::Engine&) {});
  Step();
  EXPECT_FALSE(app->destroyed());
  EXPECT_NE(Pello::PelloClient::app, nullptr);
}

}  // namespace
