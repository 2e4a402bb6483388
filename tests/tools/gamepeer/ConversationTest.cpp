/*
 * Drives a real PelloClient against a scripted GamePeer over the loopback address and checks what
 * each side saw of the other. The peer answers on a thread of its own, while the test thread sends
 * calls and pumps Event::processOutEvents to let the results reach the Recorder. The remaining
 * tests cover the refusal of malformed scripts and the peer's limited lifetime.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "net/Event.h"
#include "net/PelloClient.h"
#include "tools/gamepeer/Conversation.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;
using Pello::ByteString;
using Pello::Event;

namespace {

// Records what reaches the scripts, like the socket host would pass it on.
class Recorder : public Pello::EventTarget {
 public:
  std::vector<std::string> seen;
  void Register() {
    Event::registerOut("onConnectStatus", *this, "s");
    Event::registerOut("onEventBackFromServer", *this, "p");
  }
  Pello::EventHandler ResolveEventOperation(std::string_view op) override {
    // Op "s" is the connection status, and the other registered op is a server message, stored as
    // event/call/body, for example 1001/1/login ok.
    if (op == "s") return [this](const Pello::EventArgs& a) { seen.push_back(a.Get<bool>(0) ? "up" : "down"); };
    return [this](const Pello::EventArgs& a) {
      seen.push_back(std::to_string(a.Get<int>(0)) + "/" + std::to_string(a.Get<int>(1)) + "/" +
                     std::string(a.Get<ByteString>(2).view()));
    };
  }
  std::string EventTargetText() const override { return "Recorder"; }
};

TEST(Conversation, ScriptedLoginPushesAndClosesOnRequest) {
  // Padding, gzip and split change only how a message travels, so the expected texts below show
  // none of them. The hex body 414200 is A, B and a zero byte, and it is expected back as plain
  // AB.
  auto conversation = gamepeer::ParseConversation(R"({
    "greeting": [ {"event": 1, "body": "welcome", "padding": 3} ],
    "rules": [
      {"event": 1001, "reply": [
         {"event": 1001, "body": "login ok", "gzip": true, "split": [3, 15]},
         {"event": 2, "netCall": 0, "bodyHex": "414200"}]},
      {"event": -1, "reply": [{"event": -1, "body": "pong"}]},
      {"event": 9999, "close": true}
    ]})");

  Event::clear();
  Recorder recorder;
  recorder.Register();
  gamepeer::GamePeer peer(gamepeer::PeerOptions{0, true, true, 30s});
  std::ostringstream log;
  std::thread server([&] {
    if (auto connection = peer.Accept(5s)) gamepeer::RunConversation(*connection, conversation, log);
  });

  {
    Pello::PelloClient client;
    client.ConnectServer("127.0.0.1", peer.port4());
    // The count n is a running total since the start of the test, not the number of new entries.
    // Without the pumping inside the loop nothing would be recorded.
    auto waitFor = [&](std::size_t n) {
      auto deadline = std::chrono::steady_clock::now() + 5s;
      while (recorder.seen.size() < n && std::chrono::steady_clock::now() < deadline) {
        Event::processOutEvents();
        std::this_thread::sleep_for(1ms);
      }
      return recorder.seen.size() >= n;
    };
    ASSERT_TRUE(waitFor(2));
    // An ordinary call returns its number, which the reply carries back as 1001/1. Event -1
    // returns 0 and uses up no number, so the call after it gets 2.
    EXPECT_EQ(client.SendClienCallByString(1001, "user=demo"), 1);
    ASSERT_TRUE(waitFor(4));
    EXPECT_EQ(client.SendClienCallByString(-1, "ping"), 0);
    ASSERT_TRUE(waitFor(5));
    EXPECT_EQ(client.SendClienCallByString(9999, "bye"), 2);
    ASSERT_TRUE(waitFor(6));
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"up", "1/0/welcome", "1001/1/login ok", "2/0/AB", "-1/0/pong",
                                                       "down"}));
  }
  // The server thread writes to log, so it has to end before the text is read.
  server.join();
  Event::clear();
  EXPECT_NE(log.str().find("request event=1001 call=1 body=user=demo"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("closing"), std::string::npos);
}

TEST(Conversation, BadScriptsAreRejectedWithAReason) {
  const char* bad[] = {"[]", "{", R"({"rules": [{"reply": []}]})", R"({"greeting": [{"bodyHex": "4"}]})",
                       R"({"greeting": [{"bodyHex": "zz"}]})"};
  for (const char* text : bad) EXPECT_THROW(gamepeer::ParseConversation(text), std::invalid_argument) << text;
}

TEST(GamePeer, EndsAcceptsAndReadsAtTheEndOfItsLife) {
  // The peer lives 200 ms, which must cut the 10 s accept short: null comes back in under 2 s.
  gamepeer::GamePeer peer(gamepeer::PeerOptions{0, true, true, 200ms});
  EXPECT_NE(peer.port4(), 0);
  EXPECT_NE(peer.port6(), 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(peer.Accept(10s), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_TRUE(peer.expired());
}

}  // namespace
