#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/Dbg.h"
#include "net/Event.h"
#include "net/PelloClient.h"
#include "platform/engine/core/Log.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;
using engine::LogCapture;
using engine::LogLevel;
using gamepeer::EncodePacket;
using gamepeer::EncodePacketHeader;
using gamepeer::GamePeer;
using gamepeer::PeerConnection;
using Pello::ByteString;
using Pello::Event;
using Pello::PelloClient;

namespace {

// What the scripts would get, in order.
struct Delivery {
  // Tells the two kinds of entry apart: status counts only when this is true, the fields below it
  // only when it is false.
  bool isStatus;
  bool status;
  int eventType;
  int netCall;
  std::string bytes;
};

// Stands in for the socket host: registers the two outbound handlers and records.
class HostStandIn : public Pello::EventTarget {
 public:
  // Both kinds share one list, so their order relative to each other can be checked.
  std::vector<Delivery> seen;

  void Register() {
    Event::registerOut("onConnectStatus", *this, "onConnectStatus");
    Event::registerOut("onEventBackFromServer", *this, "onEventBackFromServer");
  }
  void onConnectStatus(bool b) { seen.push_back({true, b, 0, 0, {}}); }
  // The result is copied out of the byte string, so the record does not depend on the packet's
  // memory.
  void onEventBackFromServer(int eventid, int netCall, ByteString result) {
    seen.push_back({false, false, eventid, netCall, std::string(result.view())});
  }
  // The bus asks for a handler by operation name. Unknown names get an empty handler.
  Pello::EventHandler ResolveEventOperation(std::string_view op) override {
    if (op == "onConnectStatus") return Pello::BindOperation(this, &HostStandIn::onConnectStatus);
    if (op == "onEventBackFromServer") return Pello::BindOperation(this, &HostStandIn::onEventBackFromServer);
    return {};
  }
  std::string EventTargetText() const override { return "HostStandIn"; }

  // Counts the status reports of one kind: true for connected, false for failed or lost. Packets
  // are left out.
  std::size_t Count(bool status) const {
    std::size_t n = 0;
    for (const auto& d : seen) n += d.isStatus && d.status == status;
    return n;
  }
  std::size_t Packets() const {
    std::size_t n = 0;
    for (const auto& d : seen) n += !d.isStatus;
    return n;
  }
};

class PelloClientTest : public testing::Test {
 protected:
  // The bus is cleared first, because clearing also removes registrations and would take the
  // host's with it.
  void SetUp() override {
    Event::clear();
    host_.Register();
  }
  // The client goes first, so that it cannot fire anything onto the bus after the bus has been
  // cleared.
  void TearDown() override {
    client.reset();
    Event::clear();
  }

  // The new client is constructed before the old pointer is replaced. Since a second live instance
  // throws, a test that calls this twice must reset the client in between.
  PelloClient& MakeClient(Pello::PelloClientSettings settings = {}) {
    client = std::make_unique<PelloClient>(std::move(settings));
    return *client;
  }

  // Drains the outbound bus as the socket host's fixed step does, until `done`.
  bool DrainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
    // A steady clock keeps the time-out right when the system time changes.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // The bus is drained before the condition is tested, so a delivery that arrived during the
      // last sleep still counts.
      Event::processOutEvents();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  // Drains for a while to show nothing more arrives.
  void DrainFor(std::chrono::milliseconds span) {
    // The condition is never true, so this runs for the whole span; the result is of no interest.
    DrainUntil([] { return false; }, span);
  }

  // Returns once the peer has accepted and the host has been told of the connection. Tests that
  // call it can therefore rely on seen[0] being the connect status and index packets from 1.
  std::unique_ptr<PeerConnection> Connect(const std::string& host, std::uint16_t port) {
    client->ConnectServer(host, port);
    auto connection = peer.Accept(5s);
    EXPECT_TRUE(connection);
    EXPECT_TRUE(DrainUntil([&] { return host_.Count(true) >= 1; }));
    return connection;
  }

  GamePeer peer{gamepeer::PeerOptions{0, true, true, 60s}};
  HostStandIn host_;
  std::unique_ptr<PelloClient> client;
};

// Gives bytes as upper-case hex so that a mismatch can be read in the test output.
std::string Hex(std::string_view bytes) {
  std::string out;
  char buf[4];
  // The unsigned type keeps bytes from 0x80 up from being sign-extended when passed on to
  // snprintf.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

// Runs the same round trip over IPv4 and IPv6, with the address as the parameter.
class PelloClientLoopback : public PelloClientTest, public testing::WithParamInterface<const char*> {};

TEST_P(PelloClientLoopback, RequestsAndRepliesRoundTrip) {
  MakeClient();
  EXPECT_EQ(PelloClient::app, client.get());
  std::string address = GetParam();
  auto server = Connect(address, address == "::1" ? peer.port6() : peer.port4());
  ASSERT_TRUE(server);
  EXPECT_TRUE(client->NetIsConnect());

  {
    engine::LogCapture log;  // a byte string without an array (nil from a script) is logged, not sent
    // The refused call uses up no call id: the next send still gets 1.
    EXPECT_EQ(client->SendClientCall(1000, ByteString()), -1);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "SendClientCall: the byte string has no array"));
  }
  EXPECT_EQ(client->SendClientCall(1001, ByteString::Copy(std::string("\x01\x02\x03", 3))), 1);
  auto frame = server->ReadFrame(5s);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->bodyLength, 3);
  EXPECT_EQ(frame->encrypt, 0);
  EXPECT_EQ(frame->zip, 0);
  EXPECT_EQ(frame->event, 1001);
  EXPECT_EQ(frame->callId, 1);
  EXPECT_EQ(Hex(frame->body), "010203");

  // The event -1 carries call id 0 and takes no id; ids go on from there.
  EXPECT_EQ(client->SendClienCallByString(-1, "ping"), 0);
  // The header has 16 bits for the event, so 70000, which is 0x11170, goes out as 0x1170.
  EXPECT_EQ(client->SendClientParamCall(70000, "abc"), 2);
  EXPECT_EQ(client->SendClientCallWithZip(5, ByteString::Copy("hello")), 3);
  auto f1 = server->ReadFrame(5s), f2 = server->ReadFrame(5s), f3 = server->ReadFrame(5s);
  ASSERT_TRUE(f1 && f2 && f3);
  // On the peer's side the event is read without a sign, so -1 shows as 0xFFFF.
  EXPECT_EQ(f1->event, 0xFFFF);
  EXPECT_EQ(f1->callId, 0);
  EXPECT_EQ(f1->body, "ping");
  EXPECT_EQ(f2->event, 0x1170);
  EXPECT_EQ(f2->callId, 2);
  EXPECT_EQ(f3->zip, 1);
  // The declared length is that of the compressed body, not of the 5 characters in "hello".
  EXPECT_EQ(static_cast<std::size_t>(f3->bodyLength), f3->body.size());
  EXPECT_EQ(f3->decoded, "hello");

  // Replies: split inside the header and the body, gzipped, padded, 0xFFFF.
  std::string replies = EncodePacket({7, 1, std::string("AB\0\0", 4)}) + EncodePacket({8, 3, "hi\0", true}) +
                        EncodePacket({-1, 0, ""});
  // The pieces end at these offsets of the joined stream, so the first packet arrives in parts.
  const std::size_t cuts[] = {5, 14, 20};
  ASSERT_TRUE(server->Send(replies, cuts));
  ASSERT_TRUE(DrainUntil([&] { return host_.Packets() == 3; }));
  // One connect status and three packets.
  ASSERT_EQ(host_.seen.size(), 4u);
  EXPECT_TRUE(host_.seen[0].isStatus && host_.seen[0].status);
  EXPECT_EQ(host_.seen[1].eventType, 7);
  EXPECT_EQ(host_.seen[1].netCall, 1);
  EXPECT_EQ(host_.seen[1].bytes, "AB");
  EXPECT_EQ(host_.seen[2].bytes, "hi");
  // On the way in the event is signed, so 0xFFFF is delivered as -1.
  EXPECT_EQ(host_.seen[3].eventType, -1);
  EXPECT_EQ(host_.seen[3].bytes, "");
}

// Names the two runs by the first character of the address, since test names may not contain dots
// or colons.
INSTANTIATE_TEST_SUITE_P(Families, PelloClientLoopback, testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) { return std::string(info.param[0] == ':' ? "IPv6" : "IPv4"); });

TEST_F(PelloClientTest, SendingWithoutAConnectionAnswersMinusOneAndFiresNothing) {
  MakeClient();
  EXPECT_FALSE(client->NetIsConnect());
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("x")), -1);
  EXPECT_EQ(client->SendClientCallWithZip(1, ByteString::Copy("x")), -1);
  EXPECT_EQ(client->SendClienCallByString(1, "x"), -1);
  // The answer -1 is the only sign of failure; no status event is queued for it.
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
}

TEST_F(PelloClientTest, ServerCloseKeepsFiredPacketsAndReportsOnce) {
  LogCapture capture;
  MakeClient();
  auto server = Connect("127.0.0.1", peer.port4());
  ASSERT_TRUE(server);
  ASSERT_TRUE(server->SendPacket({42, 0, "bye"}));
  server->Close();
  // Waiting for the disconnect status is enough, because the packet was sent before the close and
  // must be delivered before it.
  ASSERT_TRUE(DrainUntil([&] { return host_.Count(false) == 1; }));
  // Leaves time for a second report, which must not come.
  DrainFor(100ms);
  // Connect status, the packet, disconnect status, in that order.
  ASSERT_EQ(host_.seen.size(), 3u);
  EXPECT_EQ(host_.seen[1].bytes, "bye");  // the last packet still reaches the scripts
  EXPECT_TRUE(host_.seen[2].isStatus && !host_.seen[2].status);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "log:OnDisconnected:bytesRead < 1"));
  EXPECT_FALSE(client->NetIsConnect());
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("x")), -1);
  // A failed send on a closed connection does not report the loss again.
  EXPECT_EQ(host_.Count(false), 1u);
}

TEST_F(PelloClientTest, RefusedConnectReportsOnceAndKeepsTheClient) {
  LogCapture capture;
  MakeClient();
  // The port is read while the peer still listens; with the listener gone, a connect to it is
  // refused.
  std::uint16_t port = peer.port4();
  peer.StopListening();
  client->ConnectServer("127.0.0.1", port);
  ASSERT_TRUE(DrainUntil([&] { return host_.Count(false) == 1; }));
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("x")), -1);
  DrainFor(100ms);
  // The refusal is the only delivery: no connect status before it, and nothing from the failed
  // send after it.
  EXPECT_EQ(host_.seen.size(), 1u);
  bool logged = false;
  for (const auto& e : capture.Entries())
    logged |= e.level == LogLevel::Warning && e.text.ends_with("] 连接服务器失败! err: Connection refused");
  EXPECT_TRUE(logged);
}

TEST_F(PelloClientTest, ConnectTimesOutThroughTheFailurePath) {
  // A listener whose accept queue is full drops further handshakes, so the next
  // connect hangs until the client's own time-out.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one, which getsockname reads back below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  std::vector<int> fillers;
  // These sockets are non-blocking so that connect returns at once, even for those that no longer
  // fit in the queue.
  for (int i = 0; i < 3; ++i) {
    int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fillers.push_back(c);
  }
  // Gives the fillers time to occupy the queue before the client tries.
  std::this_thread::sleep_for(50ms);

  LogCapture capture;
  Pello::PelloClientSettings settings;
  // Far below the 5 seconds the test waits, so the client's own limit is what ends the attempt.
  settings.connectTimeout = 300ms;
  MakeClient(settings);
  client->ConnectServer("127.0.0.1", ntohs(a.sin_port));
  bool ended = DrainUntil([&] { return !host_.seen.empty(); }, 5s);
  // All sockets are closed before the first assertion on the result, because a failed ASSERT
  // leaves the test at once.
  for (int c : fillers) ::close(c);
  ::close(fd);
  ASSERT_TRUE(ended);
  ASSERT_EQ(host_.seen.size(), 1u);
  EXPECT_FALSE(host_.seen[0].status);
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Warning, "连接服务器失败! err: Connection timed out"));
}

TEST_F(PelloClientTest, MalformedInputEndsTheConnectionOnce) {
  struct Case {
    const char* name;
    std::string bad;
    std::string reason;
  };
  const Case cases[] = {
      {"negative length", EncodePacketHeader(-1, 0, 0, 1, 1), "log:OnDisconnected:negative body length -1"},
      {"above the cap", EncodePacketHeader(4097, 0, 0, 1, 1), "log:OnDisconnected:body length 4097 above the limit of 4096 bytes"},
      {"bad gzip", EncodePacketHeader(3, 0, 1, 1, 1) + "xyz", "log:OnDisconnected:gzip: "},
      {"gzip bomb", EncodePacket({1, 1, std::string(1 << 20, '\0'), true}),
       "log:OnDisconnected:gzip: inflated body larger than the limit"},
  };
  // Each round uses its own client and connection, as a malformed frame ends the connection it
  // came on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This drops queued events but keeps the registrations, so the host does not have to register
    // again.
    Event::clearFiredEvents();
    host_.seen.clear();
    LogCapture capture;
    Pello::PelloClientSettings settings;
    // The limit covers both sizes. A body of 4097 bytes is refused by its declared length, while
    // the mebibyte of zeros compresses to far less than 4096 bytes and is stopped only during
    // inflation.
    settings.maxBodyLength = 4096;
    MakeClient(settings);
    auto server = Connect("127.0.0.1", peer.port4());
    ASSERT_TRUE(server);
    // The good packet, the broken frame and another good packet go out in one write, so the client
    // may find all three in one read.
    ASSERT_TRUE(server->Send(EncodePacket({1, 1, "before"}) + c.bad + EncodePacket({2, 2, "after"})));
    ASSERT_TRUE(DrainUntil([&] { return host_.Count(false) == 1; }));
    DrainFor(50ms);
    // Connect status, "before" and one disconnect status; "after" is never delivered.
    ASSERT_EQ(host_.seen.size(), 3u);
    EXPECT_EQ(host_.seen[1].bytes, "before");
    EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Error, c.reason));
    EXPECT_TRUE(server->WaitForClientClose(5s));
    // The next round constructs a new client, which would throw while this one exists.
    client.reset();
  }
}

TEST_F(PelloClientTest, ReconnectStartsCallIdsAgainAndSilencesTheOldConnection) {
  MakeClient();
  auto first = Connect("127.0.0.1", peer.port4());
  ASSERT_TRUE(first);
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("a")), 1);
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("b")), 2);

  // Connecting again without a Close replaces the open connection. The other address family uses
  // the peer's second listener.
  client->ConnectServer("::1", peer.port6());
  auto second = peer.Accept(5s);
  ASSERT_TRUE(second);
  // The second report of success belongs to the new connection; Connect is not used here because
  // its condition was already met by the first.
  ASSERT_TRUE(DrainUntil([&] { return host_.Count(true) == 2; }));
  // The old connection is closed by the reconnect; what it sends is never fired.
  first->SendPacket({66, 1, "stale"});
  EXPECT_TRUE(first->WaitForClientClose(5s));
  // Ids are counted per connection: after 1 and 2 on the old one, the new one starts at 1.
  EXPECT_EQ(client->SendClientCall(1, ByteString::Copy("c")), 1);
  auto frame = second->ReadFrame(5s);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->callId, 1);
  DrainFor(100ms);
  EXPECT_EQ(host_.Packets(), 0u);
  // Giving up the old connection for a new one is not reported as a disconnect.
  EXPECT_EQ(host_.Count(false), 0u);
}

TEST_F(PelloClientTest, CloseWhileConnectingReportsNothing) {
  MakeClient();
  client->ConnectServer("127.0.0.1", peer.port4());
  client->Close();
  auto server = peer.Accept(500ms);
  // Whether the peer ever sees the connection depends on how far the handshake got before the
  // Close, so both outcomes are accepted. If it was accepted, the client must have closed its end.
  if (server) {
    EXPECT_TRUE(server->WaitForClientClose(5s));
  }
  // Waits for a late report from the abandoned attempt; neither success nor failure may come
  // through.
  DrainFor(200ms);
  EXPECT_TRUE(host_.seen.empty());
  EXPECT_FALSE(client->NetIsConnect());
}

TEST_F(PelloClientTest, IdleConnectionOutlivesTheBlockingTimeouts) {
  MakeClient();
  auto server = Connect("127.0.0.1", peer.port4());
  ASSERT_TRUE(server);
  // Nothing is sent in either direction for this time, and the connection must not be taken for
  // dead.
  DrainFor(1500ms);
  EXPECT_TRUE(client->NetIsConnect());
  ASSERT_TRUE(server->SendPacket({3, 0, "late"}));
  ASSERT_TRUE(DrainUntil([&] { return host_.Packets() == 1; }));
  EXPECT_EQ(host_.Count(false), 0u);
}

TEST_F(PelloClientTest, ManySmallAndOneLargePacketArriveInOrder) {
  MakeClient();
  auto server = Connect("127.0.0.1", peer.port4());
  ASSERT_TRUE(server);
  std::string stream;
  // The call id numbers the packets, so a lost, doubled or swapped one shows at its index.
  for (int i = 0; i < 20000; ++i) stream += EncodePacket({1, i, "n" + std::to_string(i)});
  // A body of 3 MiB has to be gathered over many reads, after a long run of tiny packets.
  std::string big(3 << 20, 'L');
  stream += EncodePacket({2, -1, big});
  ASSERT_TRUE(server->Send(stream));
  // 20000 small packets and the large one. The time allowed is longer than usual because of the
  // volume.
  ASSERT_TRUE(DrainUntil([&] { return host_.Packets() == 20001; }, 20s));
  for (int i = 0; i < 20000; ++i) {
    // Index 0 is the connect status, so packet i is at 1 + i.
    ASSERT_EQ(host_.seen[1 + i].netCall, i);
    ASSERT_EQ(host_.seen[1 + i].bytes, "n" + std::to_string(i));
  }
  EXPECT_EQ(host_.seen.back().bytes, big);
}

TEST_F(PelloClientTest, ABackloggedBusPausesReadingAndLosesNothing) {
  struct Case {
    const char* name;
    std::size_t maxEvents;
    std::size_t maxBytes;
  };
  // Ten waiting packets, or 10 KiB of waiting payload.
  const Case cases[] = {{"by count", 10, std::size_t{1} << 30}, {"by bytes", 1u << 20, 10240}};
  const std::string payload(1000, 'x');
  for (const auto& c : cases) {
    // In each round the other limit is set far out of reach, so only the named one can stop the
    // reading.
    SCOPED_TRACE(c.name);
    Event::clearFiredEvents();
    host_.seen.clear();
    Pello::PelloClientSettings settings;
    settings.maxPendingEvents = c.maxEvents;
    settings.maxPendingBytes = c.maxBytes;
    MakeClient(settings);
    auto server = Connect("127.0.0.1", peer.port4());
    ASSERT_TRUE(server);
    std::string first, rest;
    // The first 20 packets are already more than either limit, and the rest are sent only after
    // the client has stopped.
    for (int i = 0; i < 20; ++i) first += EncodePacket({1, i, payload});
    for (int i = 20; i < 200; ++i) rest += EncodePacket({1, i, payload});
    ASSERT_TRUE(server->Send(first));
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The bus is watched without draining it, as a drain would remove the backlog this test needs.
    while (Event::pendingCount(Event::Direction::Out) < 10 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    // Lets a read that is still under way finish, so the count taken next is final.
    std::this_thread::sleep_for(20ms);
    std::size_t held = Event::pendingCount(Event::Direction::Out);
    // The count may go past 10, since one read can bring in several packets at once. By bytes, 10
    // packets are 10000 bytes and still under 10240, so the limit is reached with the eleventh.
    ASSERT_GE(held, 10u);
    // Only payload is counted, not headers: 11 held packets would be 11000 bytes.
    EXPECT_EQ(Event::pendingBytes(Event::Direction::Out), held * payload.size());
    ASSERT_TRUE(server->Send(rest));
    // Nobody drains: the client reads no further while the backlog stands.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Event::pendingCount(Event::Direction::Out), held);
    // Draining brings the backlog down, after which the client must resume reading by itself and
    // fetch what waited in the socket.
    ASSERT_TRUE(DrainUntil([&] { return host_.Packets() == 200; }));
    for (int i = 0; i < 200; ++i) ASSERT_EQ(host_.seen[1 + i].netCall, i);
    EXPECT_EQ(host_.Count(false), 0u);
    // The byte count has to return to exactly 0, or the error would add up and stop the reading
    // for good.
    EXPECT_EQ(Event::pendingBytes(Event::Direction::Out), 0u);
    client.reset();
  }
}

TEST_F(PelloClientTest, InboundSendRequestAndScriptResetClearTheBus) {
  MakeClient();
  auto server = Connect("127.0.0.1", peer.port4());
  ASSERT_TRUE(server);
  // The request is only queued here; processInEvents runs the client's handler on this thread and
  // so sends the frame.
  Event::fireIn("SendClientCall", Pello::EventArgs::Of(77, ByteString::Copy("via bus")));
  Event::processInEvents();
  auto frame = server->ReadFrame(5s);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->event, 77);
  EXPECT_EQ(frame->body, "via bus");

  // Packets fired and not yet drained are dropped by a reset the scripts ask for.
  ASSERT_TRUE(server->SendPacket({5, 5, "pending"}));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  // Waits without draining, so that the packet is certainly on the bus, undelivered, when the
  // reset comes.
  while (Event::pendingCount(Event::Direction::Out) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  // This is the client's own reset, not the pointer's: the object stays alive and can still be
  // asked below.
  client->reset();
  DrainFor(100ms);
  EXPECT_EQ(host_.Packets(), 0u);
  EXPECT_FALSE(client->NetIsConnect());
}

TEST_F(PelloClientTest, OneInstanceAtATime) {
  LogCapture capture;
  MakeClient();
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "clientapp::start()"));
  try {
    // The constructor must throw while the first client exists; FAIL is reached only if it does
    // not.
    PelloClient second;
    FAIL() << "a second instance was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Only one instance of PelloClient!");
  }
  // The failed construction must not have changed or cleared the pointer to the first client.
  EXPECT_EQ(PelloClient::app, client.get());

  // After destroy the object still exists, but the static pointer is null and its inbound handlers
  // are gone.
  client->destroy();
  EXPECT_EQ(PelloClient::app, nullptr);
  EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Warning, "PelloClient::destroy()"));
  Event::fireIn("SendClientCall", Pello::EventArgs::Of(1, ByteString::Copy("x")));
  // With no handler registered for the name, the event is not queued at all.
  EXPECT_EQ(Event::pendingCount(Event::Direction::In), 0u);
  client.reset();
  // The instance may be made again once the first has gone. As a local it ends with the test body,
  // before TearDown clears the bus.
  PelloClient again;
  EXPECT_EQ(PelloClient::app, &again);
}

TEST_F(PelloClientTest, BadPortFailsAtStart) {
  LogCapture capture;
  MakeClient();
  // The port is passed wider than 16 bits: 70000 is above 65535 and must be refused, not cut down
  // to 4464.
  client->ConnectServer("127.0.0.1", 70000);
  // The refusal reaches the host as a failed connect status over the bus, just as a refused
  // connection does.
  ASSERT_TRUE(DrainUntil([&] { return host_.Count(false) == 1; }));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "log:ConnectServerport 70000 is out of range"));
}

}  // namespace
