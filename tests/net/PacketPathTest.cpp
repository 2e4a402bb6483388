// Received packets on the bus: the packets of one read travel as one batch and
// are delivered one by one, keeping the bus's rules (order with everything else
// fired, the pause switch, clears, one failing handler affects one packet).

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "net/Dbg.h"
#include "net/Event.h"
#include "net/PacketBatch.h"
#include "net/PacketReassembler.h"
#include "platform/engine/core/Log.h"
#include "tools/gamepeer/GamePeer.h"

using engine::LogCapture;
using engine::LogLevel;
using gamepeer::EncodePacket;
using Pello::Event;
using Pello::EventArgs;

namespace {

// The packets as one read of the socket would cut them.
net::PacketBatchPtr Batch(const std::vector<gamepeer::ServerPacket>& packets) {
  // All packets are encoded into one stream and committed at once. The copy does not check the
  // size, so the stream must fit in the writable space of a default reassembler.
  std::string stream;
  for (const auto& p : packets) stream += EncodePacket(p);
  net::PacketReassembler reassembler;
  auto space = reassembler.WritableSpace();
  std::copy(stream.begin(), stream.end(), space.begin());
  auto batch = net::PacketBatchPool::Create()->Take();
  EXPECT_FALSE(reassembler.Commit(stream.size(), *batch));
  return batch;
}

// Writes "<name> <event> <net call> <payload>" for each packet; with `fast` it
// takes the packet path's own handler, else the argument list (whose array size
// it adds). A payload "pause", "clear" or "throw" does that after recording.
class PacketRecorder : public Pello::EventTarget, Pello::PacketHandler {
 public:
  // The journal is held by reference and shared between recorders, so the order across targets can
  // be compared. It must outlive them.
  PacketRecorder(std::string name, bool fast, std::vector<std::string>& journal)
      : name_(std::move(name)), fast_(fast), journal_(journal) {}

  // The operation name is ignored: whatever name is registered leads to the same recording
  // handler.
  Pello::EventHandler ResolveEventOperation(std::string_view) override {
    return [this](const EventArgs& args) {
      auto bytes = args.Get<Pello::ByteString>(2);
      // The text shows the trimmed view and the suffix the full array, so "ab" with two zeros
      // behind it is recorded as "ab/4".
      Record(args.Get<int>(0), args.Get<int>(1), bytes.view(), "/" + std::to_string(bytes.arraySize()));
    };
  }
  // A null answer sends the packets through the argument list handler above.
  Pello::PacketHandler* ResolvePacketOperation(std::string_view) override { return fast_ ? this : nullptr; }
  std::string EventTargetText() const override { return name_; }

 private:
  void OnPacket(std::int16_t eventType, std::int32_t netCall, std::span<const std::uint8_t> payload) override {
    Record(eventType, netCall, {reinterpret_cast<const char*>(payload.data()), payload.size()}, "");
  }
  // The entry is written before the payload acts, so a packet that pauses, clears or throws still
  // shows in the journal.
  void Record(int eventType, int netCall, std::string_view payload, const std::string& extra) {
    journal_.push_back(name_ + " " + std::to_string(eventType) + " " + std::to_string(netCall) + " " +
                       std::string(payload) + extra);
    if (payload == "pause") Event::pause();
    if (payload == "clear") Event::clearFiredEvents();
    if (payload == "throw") throw std::runtime_error("handler failed");
  }

  std::string name_;
  bool fast_;
  std::vector<std::string>& journal_;
};

class PacketPathTest : public testing::Test {
 protected:
  // The bus is static, so registrations and queued events would otherwise carry over from one test
  // to the next.
  void SetUp() override { Event::clear(); }
  void TearDown() override { Event::clear(); }
  std::vector<std::string> journal;
};

TEST_F(PacketPathTest, EachPacketReachesEveryHandlerInTurnAsTheScriptsSeeIt) {
  PacketRecorder fast("F", true, journal), plain("P", false, journal);
  Event::registerOut("pk", fast, "on");
  Event::registerOut("pk", plain, "on");
  Event::fireOutPackets("pk", Batch({{1, 10, std::string("ab\0\0", 4)}, {-1, 11, std::string("hi\0", 3), true}, {3, 12, ""}}));
  // Each delivery counts on its own: 3 packets for 2 handlers make 6.
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 6u);
  Event::processOutEvents();
  // Trailing zeros are gone for both; the argument list keeps the whole array.
  EXPECT_EQ(journal, (std::vector<std::string>{"F 1 10 ab", "P 1 10 ab/4", "F -1 11 hi", "P -1 11 hi/3", "F 3 12 ",
                                               "P 3 12 /0"}));
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
}

TEST_F(PacketPathTest, APauseInsideABatchHoldsItsRestAheadOfLaterFires) {
  PacketRecorder packets("F", true, journal), status("S", false, journal);
  Event::registerOut("pk", packets, "on");
  Event::registerOut("st", status, "on");
  // The pause comes from the second packet, so the third is left over when the status event and
  // the next batch are queued behind it.
  Event::fireOutPackets("pk", Batch({{1, 1, "a"}, {2, 2, "pause"}, {3, 3, "b"}}));
  Event::fireOut("st", EventArgs::Of(9, 9, Pello::ByteString::Copy("down")));
  Event::fireOutPackets("pk", Batch({{4, 4, "c"}}));

  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"F 1 1 a", "F 2 2 pause"}));
  // Waiting are packet 3 of the first batch, the status event and packet 4.
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 3u);
  // Draining while paused delivers nothing; the journal stays at 2 entries.
  Event::processOutEvents();
  EXPECT_EQ(journal.size(), 2u);

  Event::resume();
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"F 1 1 a", "F 2 2 pause", "F 3 3 b", "S 9 9 down/4", "F 4 4 c"}));
}

TEST_F(PacketPathTest, AFailingOrClearingHandlerInsideABatch) {
  struct Case {
    const char* trigger;
    std::vector<std::string> seen;
    bool logged;
  };
  // A throw costs only the delivery that threw, and packets 3 and 4 still arrive. A clear drops
  // the rest of its own batch as well as the batch queued behind it.
  for (const Case& c : {Case{"throw", {"F 1 1 a", "F 2 2 throw", "F 3 3 b", "F 4 4 c"}, true},
                        Case{"clear", {"F 1 1 a", "F 2 2 clear"}, false}}) {
    SCOPED_TRACE(c.trigger);
    // The recorder of the previous round is gone by now, so its registration must not stay on the
    // bus.
    Event::clear();
    journal.clear();
    LogCapture capture;
    PacketRecorder packets("F", true, journal);
    Event::registerOut("pk", packets, "on");
    Event::fireOutPackets("pk", Batch({{1, 1, "a"}, {2, 2, c.trigger}, {3, 3, "b"}}));
    Event::fireOutPackets("pk", Batch({{4, 4, "c"}}));
    Event::processOutEvents();
    EXPECT_EQ(journal, c.seen);
    // The log line names the registered operation "on", not the event name "pk".
    EXPECT_EQ(capture.ContainsSubstring(LogLevel::Error, "Event::processOutEvents: event=on\nhandler failed"),
              c.logged);
    EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
  }
}

TEST_F(PacketPathTest, AWithdrawnTargetGetsNoMoreOfABatch) {
  PacketRecorder first("A", true, journal), second("B", true, journal);
  Event::registerOut("pk", first, "on");
  Event::registerOut("pk", second, "on");
  Event::fireOutPackets("pk", Batch({{1, 1, "a"}, {2, 2, "pause"}, {3, 3, "b"}}));
  Event::processOutEvents();  // held after A has seen "pause"
  // At this point the queue holds packet 2 for B and packet 3 for both targets.
  Event::deregisterOut(second);
  Event::resume();
  Event::processOutEvents();
  // The pause took effect between two handlers of one packet: A saw "pause", B had not. Once B is
  // withdrawn it gets neither that packet nor the next, while A goes on with packet 3.
  EXPECT_EQ(journal, (std::vector<std::string>{"A 1 1 a", "B 1 1 a", "A 2 2 pause", "A 3 3 b"}));
}

TEST_F(PacketPathTest, APacketBatchForAnUnknownNameWarnsPerPacketAndQueuesNothing) {
  LogCapture capture;
  Event::fireOutPackets("nobody", Batch({{1, 1, "a"}, {2, 2, "b"}}));
  std::size_t warnings = 0;
  for (const auto& e : capture.Entries())
    warnings += e.level == LogLevel::Warning && e.text.find("Event::fireOut: event(nobody) not found!") != std::string::npos;
  // Two packets give two warnings, although they were fired in one call.
  EXPECT_EQ(warnings, 2u);
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
}

}  // namespace
