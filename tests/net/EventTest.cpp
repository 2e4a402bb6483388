/*
 * Exercises the process-wide event bus, where an event name is registered against a named
 * operation of a target. Firing only queues one delivery per registered handler; a later
 * processing call for that direction runs them in order. The tests cover what may happen between
 * those two steps: targets that go away, pauses, clearing, failing handlers, nested processing and
 * firing from other threads. Recorder targets write each call to a journal, so order and count can
 * be compared as plain text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/Dbg.h"
#include "net/Event.h"
#include "platform/engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using Pello::Event;
using Pello::EventArgs;

namespace {

// A target whose operations append "name.op(args)" to a shared journal; extra
// behaviour per operation can be plugged in.
class Recorder : public Pello::EventTarget {
 public:
  // The journal is held by reference and must outlive the recorder; the fixture owns it, while
  // recorders are locals of the test body.
  Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}

  // Without extra behaviour an empty function is stored, and that entry alone makes the operation
  // resolvable.
  void On(std::string op, std::function<void(const EventArgs&)> extra = {}) { ops_[std::move(op)] = std::move(extra); }

  Pello::EventHandler ResolveEventOperation(std::string_view op) override {
    auto it = ops_.find(std::string(op));
    // An empty handler means the operation is unknown, which makes the registration return false.
    if (it == ops_.end()) return {};
    // The handler holds a raw this, so it must not be started once the recorder is destroyed. The
    // name is copied because the caller's string_view may be gone by then.
    return [this, name = it->first](const EventArgs& args) {
      std::string line = name_ + "." + name + "(";
      for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += ",";
        // Only integers, text and booleans are printed. Another kind leaves its place empty
        // between the commas.
        if (auto* n = std::get_if<std::int64_t>(&args[i])) line += std::to_string(*n);
        if (auto* s = std::get_if<std::string>(&args[i])) line += *s;
        if (auto* b = std::get_if<bool>(&args[i])) line += *b ? "true" : "false";
      }
      // The line is written before the extra behaviour runs, so the call is on record even if that
      // behaviour throws or destroys this recorder.
      journal_.push_back(line + ")");
      if (auto& extra = ops_[name]) extra(args);
    };
  }
  std::string EventTargetText() const override { return name_; }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
  std::map<std::string, std::function<void(const EventArgs&)>> ops_;
};

// The bus is process-wide: every test starts from an empty one.
class EventTest : public testing::Test {
 protected:
  void SetUp() override {
    Event::clear();
    // With the level at DEBUG, the warnings and errors the tests look for are not filtered out.
    Pello::Dbg::debugLevel = Pello::DEBUGLEVEL::DEBUG;
  }
  void TearDown() override { Event::clear(); }
  std::vector<std::string> journal;
};

// Compares level and full message but skips the time stamp, which changes from run to run. The
// length check rules out lines that merely begin with the text.
bool HasDbgLine(const LogCapture& capture, LogLevel level, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    // "[yyyy-MM-dd HH:mm:ss fff] " + text
    if (e.level == level && e.text.size() == 26 + text.size() && e.text.compare(26, std::string::npos, text) == 0 &&
        e.text[0] == '[' && e.text[24] == ']')
      return true;
  }
  return false;
}

TEST_F(EventTest, RegisteringTwiceKeepsOneHandlerAndTargetsRunInRegistrationOrder) {
  Recorder a("A", journal), b("B", journal);
  a.On("onX");
  b.On("onX");
  EXPECT_TRUE(Event::registerOut("x", a, "onX"));
  // Repeating a registration succeeds but adds nothing, so A runs once per firing.
  EXPECT_TRUE(Event::registerOut("x", a, "onX"));
  EXPECT_TRUE(Event::registerOut("x", b, "onX"));
  Event::fireOut("x", EventArgs::Of(1, "s"));
  // The queue counts deliveries, not firings: one firing for two targets gives 2.
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 2u);
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.onX(1,s)", "B.onX(1,s)"}));
}

TEST_F(EventTest, UnknownOperationIsRefusedWithAnError) {
  LogCapture capture;
  Recorder a("A", journal);
  a.On("onX");
  ASSERT_TRUE(Event::registerOut("x", a, "onX"));
  // A failed registration of the same pair leaves it removed.
  EXPECT_FALSE(Event::registerOut("x", a, "missing"));
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Error, "Event::register: A not found method[missing]"));
  // The refusal concerns only the pair of A and "missing"; the earlier onX registration still
  // delivers below.
  EXPECT_TRUE(Event::hasRegisterOut("x"));
  Event::fireOut("x", {});
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.onX()"}));
}

TEST_F(EventTest, FiringAnUnknownNameWarnsPerDirectionAndQueuesNothing) {
  LogCapture capture;
  // Nothing is registered under either name, so each call warns with its own function name and
  // there is no delivery to queue.
  Event::fireOut("onConnectStatus", EventArgs::Of(false));
  Event::fireIn("onResourceInitFinish", {});
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Warning, "Event::fireOut: event(onConnectStatus) not found!"));
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Warning, "Event::fireIn: event(onResourceInitFinish) not found!"));
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 0u);
  EXPECT_EQ(Event::pendingCount(Event::Direction::In), 0u);
}

TEST_F(EventTest, DeregisteredTargetGetsNothingAndItsNamesStayKnown) {
  Recorder a("A", journal), b("B", journal);
  a.On("onX");
  a.On("onY");
  b.On("onX");
  Event::registerOut("x", a, "onX");
  Event::registerOut("y", a, "onY");
  Event::registerOut("x", b, "onX");
  Event::fireOut("x", {});  // queued for A before it goes away
  // Withdrawing the whole target covers both of its names and also drops the delivery already
  // queued for it, so only B runs.
  EXPECT_TRUE(Event::deregisterOut(a));
  // The pair went with the call above, so there is nothing left to remove and the answer is false.
  EXPECT_FALSE(Event::deregisterOut("x", a, "onX"));

  LogCapture capture;
  // The name y has no handler left but is still known, so firing it gives no warning and reaches
  // nobody.
  Event::fireOut("y", {});
  EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
  EXPECT_TRUE(Event::hasRegisterOut("y"));
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"B.onX()"}));
}

TEST_F(EventTest, DestroyedTargetLeavesNoDeliveryBehind) {
  Recorder keep("K", journal);
  keep.On("onX");
  Event::registerOut("x", keep, "onX");
  {
    // This target ends with one delivery pending in each direction and without a deregister call.
    // Neither delivery may run, because its handler points at the destroyed object.
    Recorder gone("G", journal);
    gone.On("onX");
    Event::registerOut("x", gone, "onX");
    Event::registerIn("x", gone, "onX");
    Event::fireOut("x", {});
    Event::fireIn("x", {});
  }
  Event::processOutEvents();
  Event::processInEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"K.onX()"}));
}

TEST_F(EventTest, AHandlerMayWithdrawAndEndItsTargetWhileItRuns) {
  // The running handler outlives its own withdrawal; later deliveries to it are dropped.
  auto doomed = std::make_unique<Recorder>("D", journal);
  Recorder after("A", journal);
  after.On("onX");
  // Takes away everything the running delivery came from: its registration, the second queued
  // firing and finally its own target. Destroying the target comes last because the earlier steps
  // still use it.
  doomed->On("onX", [&](const EventArgs&) {
    Event::deregisterOut(*doomed);
    Event::clear();
    // A must be registered before the firing, since deliveries are made for the handlers known at
    // that moment.
    Event::registerOut("x", after, "onX");
    Event::fireOut("x", {});
    doomed.reset();
  });
  Event::registerOut("x", *doomed, "onX");
  Event::fireOut("x", {});
  Event::fireOut("x", {});
  Event::processOutEvents();
  // The firing made inside the handler may have to wait for another round, so a second call is
  // made. The journal shows D once, as its second firing was dropped, and then A.
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"D.onX()", "A.onX()"}));
}

TEST_F(EventTest, PauseHoldsDeliveriesInFiringOrderAndInboundIgnoresIt) {
  Recorder a("A", journal);
  a.On("e");
  Event::registerOut("e", a, "e");
  Event::registerIn("i", a, "e");
  Event::pause();
  EXPECT_TRUE(Event::isPause());
  Event::fireOut("e", EventArgs::Of(1));
  Event::fireOut("e", EventArgs::Of(2));
  // While paused this call runs nothing and keeps both deliveries, which the count of 2 below
  // confirms.
  Event::processOutEvents();
  Event::fireIn("i", EventArgs::Of(9));
  Event::processInEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.e(9)"}));
  EXPECT_EQ(Event::pendingCount(Event::Direction::Out), 2u);

  Event::resume();
  // Fired after the resume but behind the held ones, so the order is 1, 2, 3.
  Event::fireOut("e", EventArgs::Of(3));
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.e(9)", "A.e(1)", "A.e(2)", "A.e(3)"}));
}

TEST_F(EventTest, PauseFromAHandlerHoldsTheRestForTheNextDrain) {
  Recorder a("A", journal);
  // The pause takes effect between deliveries: 1 completes, while 2 and 3 stay queued.
  a.On("e", [](const EventArgs& args) {
    if (args.Get<int>(0) == 1) Event::pause();
  });
  Event::registerOut("e", a, "e");
  for (int i = 1; i <= 3; ++i) Event::fireOut("e", EventArgs::Of(i));
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.e(1)"}));
  // Fired while still paused, this joins behind the deliveries left over from the interrupted
  // round and therefore runs last.
  Event::fireOut("e", EventArgs::Of(4));
  Event::resume();
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.e(1)", "A.e(2)", "A.e(3)", "A.e(4)"}));
}

TEST_F(EventTest, HandlerThatClearsEndsTheDrainAndResumes) {
  Recorder a("A", journal);
  // Clearing the fired events from inside a handler also drops h2 and h3, which belong to the same
  // firing, and lifts the pause set just before.
  a.On("h1", [](const EventArgs&) {
    Event::pause();
    Event::clearFiredEvents();
  });
  a.On("h2");
  a.On("h3");
  Event::registerOut("e", a, "h1");
  Event::registerOut("e", a, "h2");
  Event::registerOut("e", a, "h3");
  Event::fireOut("e", {});
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.h1()"}));
  EXPECT_FALSE(Event::isPause());
  // A second round proves that h2 and h3 were discarded and not merely postponed.
  Event::processOutEvents();
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(EventTest, FailingHandlerIsLoggedAndTheRestGoOn) {
  LogCapture capture;
  Recorder a("A", journal);
  a.On("h1");
  a.On("h2", [](const EventArgs&) { throw std::runtime_error("boom"); });
  a.On("h3");
  for (auto op : {"h1", "h2", "h3"}) Event::registerOut("e", a, op);
  Event::registerIn("e", a, "h2");
  // Queues the event in both directions: three outbound deliveries and one inbound.
  Event::fireAll("e", {});
  Event::processOutEvents();
  Event::processInEvents();
  // A.h2 appears twice, once per direction, because the recorder writes its line before the throw.
  // A.h3 shows that the exception did not stop the round.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.h1()", "A.h2()", "A.h3()", "A.h2()"}));
  // The log names the operation that failed, h2, and not the fired event, e.
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Error, "Event::processOutEvents: event=h2\nboom"));
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Error, "Event::processInEvents: event=h2\nboom"));
}

TEST_F(EventTest, HandlersMayFireAndRegisterWhileDraining) {
  Recorder a("A", journal), b("B", journal);
  b.On("late");
  a.On("first", [&](const EventArgs&) {
    Event::registerOut("late", b, "late");
    Event::fireOut("late", {});
    Event::processOutEvents();  // nested: returns, the outer drain carries on
  });
  Event::registerOut("first", a, "first");
  Event::fireOut("first", {});
  Event::processOutEvents();
  // A delivery fired during a round waits for the next one, even with the nested call, so B has
  // not run yet.
  EXPECT_EQ(journal, (std::vector<std::string>{"A.first()"}));
  Event::processOutEvents();
  EXPECT_EQ(journal, (std::vector<std::string>{"A.first()", "B.late()"}));
}

TEST_F(EventTest, BatchFireKeepsOrderAndProducersOnManyThreadsLoseNothing) {
  std::vector<std::int64_t> seen;
  class Sink : public Pello::EventTarget {
   public:
    explicit Sink(std::vector<std::int64_t>& seen) : seen_(seen) {}
    Pello::EventHandler ResolveEventOperation(std::string_view) override {
      return [this](const EventArgs& args) { seen_.push_back(args.Get<std::int64_t>(0)); };
    }
    std::string EventTargetText() const override { return "Sink"; }
    std::vector<std::int64_t>& seen_;
  } sink(seen);
  Event::registerOut("p", sink, "on");

  std::vector<EventArgs> batch;
  for (int i = 0; i < 5; ++i) batch.push_back(EventArgs::Of(i));
  // One call queues the whole batch, and its order is kept as if fired one by one.
  Event::fireOutBatch("p", std::span(batch));
  Event::processOutEvents();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));

  seen.clear();
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([t] {
      // The value encodes its producer: thread 3 at step 5 sends 300005, and dividing by 100000
      // gives 3 again. Steps stay below 2000, so the ranges cannot overlap.
      for (int i = 0; i < 2000; ++i) Event::fireOut("p", EventArgs::Of(t * 100000 + i));
    });
  std::size_t drained = 0;
  // Processes while the producers are still firing. The handlers run on this thread alone, so seen
  // needs no lock.
  while (drained < 8000) {
    Event::processOutEvents();
    drained = seen.size();
    std::this_thread::yield();
  }
  for (auto& p : producers) p.join();
  // One more round after the join would bring up surplus deliveries, so the count below checks for
  // exactly 8000.
  Event::processOutEvents();
  ASSERT_EQ(seen.size(), 8000u);
  // Each producer's events stay in its own firing order.
  std::map<std::int64_t, std::int64_t> last;
  for (auto v : seen) {
    auto producer = v / 100000;
    if (last.count(producer)) {
      // Strictly rising values per producer rule out both reordering and duplicates. The
      // interleaving between producers is left open.
      EXPECT_LT(last[producer], v);
    }
    last[producer] = v;
  }
}

TEST_F(EventTest, BoundMemberOperationConvertsArgumentsOrFailsClearly) {
  struct Host : Pello::EventTarget {
    std::vector<std::string> calls;
    void onEventBackFromServer(int eventid, int netCall, Pello::ByteString bytes) {
      calls.push_back(std::to_string(eventid) + "/" + std::to_string(netCall) + "/" + std::string(bytes.view()));
    }
    Pello::EventHandler ResolveEventOperation(std::string_view op) override {
      // Wraps the typed member as a handler that checks the argument count and converts each
      // argument before the call.
      if (op == "onEventBackFromServer") return Pello::BindOperation(this, &Host::onEventBackFromServer);
      return {};
    }
    std::string EventTargetText() const override { return "Host"; }
  } host;
  LogCapture capture;
  Event::registerOut("onEventBackFromServer", host, "onEventBackFromServer");
  // The 16-bit -1 widens to int with its sign, giving "-1/7/ab".
  Event::fireOut("onEventBackFromServer", EventArgs::Of(std::int16_t{-1}, 7, Pello::ByteString::Copy("ab")));
  Event::fireOut("onEventBackFromServer", EventArgs::Of(1, 2, "text, not bytes"));
  Event::fireOut("onEventBackFromServer", EventArgs::Of(1, 2));
  Event::processOutEvents();
  // The two bad firings never reach the member function; they only leave the log lines checked
  // below, where arguments are counted from 1.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"-1/7/ab"}));
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Error,
                         "Event::processOutEvents: event=onEventBackFromServer\nargument 3: byte string expected, got text"));
  EXPECT_TRUE(HasDbgLine(capture, LogLevel::Error,
                         "Event::processOutEvents: event=onEventBackFromServer\nparameter count mismatch: 3 expected, 2 given"));
}

}  // namespace
