/*
 * Drives a timer manager both by engine frames and by direct calls of Run, and checks which
 * entries tick, when, and what is left in the list. Entry pairs a TimerInfo with a Probe that
 * writes its name to the fixture's log, so the log shows order across entries while the tick count
 * in the entry shows what the manager credited. Tests about the schedule use frames; those about
 * flags, removal and failure call Run themselves, so the clock plays no part in them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/managers/ITimerBehaviour.h"
#include "framework/managers/TimerInfo.h"
#include "framework/managers/TimerManager.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/HostFixture.h"

namespace {

using Tessaro::ITimerBehaviour;
using Tessaro::TimerInfo;
using Tessaro::TimerManager;

// A target that records its ticks into a shared log and can run a step.
class Probe : public ITimerBehaviour {
 public:
  // The log is held by reference and has to outlive the probe. The fixture declares log before
  // probes, so its own references to the probes go first on destruction.
  Probe(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void TimerUpdate() override {
    // The name is recorded before the step runs, so a step that throws or edits the list still
    // leaves its tick in the log.
    log.push_back(name);
    // Most probes have no step, and calling an empty std::function would throw.
    if (step) step();
  }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> step;
};

// An engine object that ticks.
class TickingComponent : public engine::Component, public ITimerBehaviour {
 public:
  void TimerUpdate() override { ++ticks; }
  int ticks = 0;
};

class TimerManagerTest : public testsupport::HostTest {
 protected:
  TimerManagerTest() {
    host = Engine().CreateSceneObject("GameManager");
    timer = host->AddComponent<TimerManager>();
  }

  // Probes are stored in the order of the calls, so probes[1] belongs to the second entry a test
  // makes. Tests use that index to give an entry a step after it is built.
  std::shared_ptr<TimerInfo> Entry(const std::string& name) {
    auto probe = std::make_shared<Probe>(name, log);
    probes.push_back(probe);
    return std::make_shared<TimerInfo>(name, probe);
  }
  // Frames of 0.25 s.
  void Frames(int n) {
    // A quarter of a second is exact in binary floating point, so sums such as 1.0 and 1.25 carry
    // no rounding error that could move a run to a neighbouring frame.
    for (int i = 0; i < n; ++i) Engine().Tick(0.25f);
  }

  engine::SceneObject* host;
  TimerManager* timer;
  std::vector<std::string> log;
  std::vector<std::shared_ptr<Probe>> probes;
};

TEST_F(TimerManagerTest, FirstFrameStartsRunsEverySecondFromThen) {
  auto a = Entry("a");
  timer->AddTimerEvent(a);
  // The interval stays 0 until the first frame starts the timer with its interval of one second.
  EXPECT_EQ(timer->Interval(), 0);
  Frames(1);  // 0.25, the first frame: a run at once
  EXPECT_EQ(timer->Interval(), 1);
  EXPECT_EQ(log.size(), 1u);
  Frames(3);  // 0.5, 0.75, 1.0
  EXPECT_EQ(log.size(), 1u);
  Frames(1);  // 1.25
  EXPECT_EQ(log.size(), 2u);
  Frames(4);  // 2.25
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(a->tick, 3);
}

TEST_F(TimerManagerTest, StopAndRestartAtAnotherRate) {
  auto a = Entry("a");
  timer->AddTimerEvent(a);
  Frames(1);
  timer->StopTimer();
  // Eight frames are two seconds, long enough for two runs if the timer were still going.
  Frames(8);
  EXPECT_EQ(log.size(), 1u);

  // No frame passes between this call and the check, so the second log line can only come from
  // StartTimer itself.
  timer->StartTimer(0.5f);  // runs at once
  EXPECT_EQ(log.size(), 2u);
  Frames(8);  // two seconds: four more runs
  EXPECT_EQ(log.size(), 6u);

  // The restart makes one run at once and four in the next two seconds: 6 + 1 + 4 = 11. An old
  // schedule left running beside the new one would give 15.
  timer->StartTimer(0.5f);  // restarting never doubles the schedule
  Frames(8);
  EXPECT_EQ(log.size(), 11u);
}

TEST_F(TimerManagerTest, BadIntervalsAreRefusedAndChangeNothing) {
  Frames(1);
  // Infinity is greater than zero and NaN compares false with everything, so a plain test for
  // "zero or less" would let both through.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    EXPECT_THROW(timer->StartTimer(bad), std::invalid_argument) << bad;
  // The values set by the first frame survive all four refusals, so a bad argument must be
  // rejected before the running schedule is touched.
  EXPECT_EQ(timer->Interval(), 1);
  EXPECT_TRUE(timer->running());
}

TEST_F(TimerManagerTest, RunsKeepToTheirScheduleWithoutBursts) {
  Frames(1);  // 0.25: the first run; the next ones are due at 1.25, 2.25, ...
  // The entry joins after the run at 0.25, so its count starts with the run due at 1.25.
  auto a = Entry("a");
  timer->AddTimerEvent(a);
  for (int i = 0; i < 3; ++i) Engine().Tick(0.3f);  // 0.55, 0.85, 1.15
  EXPECT_EQ(a->tick, 0);
  Engine().Tick(0.3f);  // 1.45
  EXPECT_EQ(a->tick, 1);
  Engine().Tick(0.3f);  // 1.75
  Engine().Tick(0.3f);  // 2.05
  Engine().Tick(0.3f);  // 2.35: the 2.25 run, where a drifting timer would wait for 2.45
  EXPECT_EQ(a->tick, 2);

  // The limit is raised above 5 so that the next frame counts at its full length.
  Engine().time().maximumDeltaTime = 10;
  // The clock goes from 2.35 to 7.35, past 3.25, 4.25, 5.25, 6.25 and 7.25. The next run is then
  // due at 8.25, so the short frame that ends at 7.6 makes none.
  Engine().Tick(5.0f);  // a long frame passes five runs: one of them is made
  EXPECT_EQ(a->tick, 3);
  Engine().Tick(0.25f);
  EXPECT_EQ(a->tick, 3) << "no burst of missed runs";
}

TEST_F(TimerManagerTest, EntryFlags) {
  struct Case {
    const char* what;
    std::function<void(TimerManager&, const std::shared_ptr<TimerInfo>&)> before;
    int ticksAfterTwoRuns;
    bool listed;
  };
  // Read together, the cases show stopping and removal as separate marks. Resuming withdraws a
  // removal that no run has carried out yet, but it does not lift a stop.
  const Case cases[] = {
      {"added twice ticks once per run",
       [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) { t.AddTimerEvent(e); }, 2, true},
      {"stopped", [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) { t.StopTimerEvent(e); }, 0, true},
      {"stopped then resumed stays stopped",
       [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) {
         t.StopTimerEvent(e);
         t.ResumeTimerEvent(e);
       },
       0, true},
      {"stopped, removed, resumed: listed and still stopped",
       [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) {
         t.StopTimerEvent(e);
         t.RemoveTimerEvent(e);
         t.ResumeTimerEvent(e);
       },
       0, true},
      {"removed", [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) { t.RemoveTimerEvent(e); }, 0, false},
      {"removed then resumed before a run stays",
       [](TimerManager& t, const std::shared_ptr<TimerInfo>& e) {
         t.RemoveTimerEvent(e);
         t.ResumeTimerEvent(e);
       },
       2, true},
  };
  // Entries from earlier cases may still be listed, so each check looks at the case's own entry
  // and not at the size of the list.
  for (const auto& c : cases) {
    auto e = Entry(c.what);
    timer->AddTimerEvent(e);
    c.before(*timer, e);
    timer->Run();
    timer->Run();
    EXPECT_EQ(e->tick, c.ticksAfterTwoRuns) << c.what;
    bool listed = std::find(timer->objects().begin(), timer->objects().end(), e) != timer->objects().end();
    EXPECT_EQ(listed, c.listed) << c.what;
  }
  auto stranger = Entry("stranger");
  timer->StopTimerEvent(stranger);  // not in the list: nothing to do
  EXPECT_FALSE(stranger->stop);
}

TEST_F(TimerManagerTest, RemovalsDuringARunFollowTheOrderOfTheList) {
  auto a = Entry("a"), b = Entry("b"), c = Entry("c");
  // The step belongs to b, the middle entry, so one removal points back to an entry already ticked
  // and the other ahead to one still waiting.
  probes[1]->step = [&] {
    timer->RemoveTimerEvent(a);  // already ticked in this run
    timer->RemoveTimerEvent(c);  // not yet reached: skipped
  };
  for (auto& e : {a, b, c}) timer->AddTimerEvent(e);
  timer->Run();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // Both removals are complete by the time Run returns; no second run is needed to drop the
  // entries.
  EXPECT_EQ(timer->objects(), (std::vector<std::shared_ptr<TimerInfo>>{b}));
}

TEST_F(TimerManagerTest, AFailingTargetIsLoggedAndTheOthersStillTick) {
  auto a = Entry("a"), b = Entry("b"), gone = Entry("gone");
  probes[0]->step = [] { throw std::runtime_error("boom"); };
  timer->AddTimerEvent(a);
  timer->AddTimerEvent(gone);
  timer->AddTimerEvent(b);
  // The entry to be removed sits between the failing one and b, so this one run has to get past
  // the exception, tick b and still drop the removed entry.
  timer->RemoveTimerEvent(gone);
  engine::LogCapture capture;
  timer->Run();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "TimerUpdate of a failed: boom"));
  EXPECT_EQ(b->tick, 1);
  EXPECT_EQ(timer->objects().size(), 2u) << "the removal was still carried out";
}

TEST_F(TimerManagerTest, EngineTargetsTickUntilDestroyed) {
  auto* object = Engine().CreateSceneObject("clock");
  auto* ticking = object->AddComponent<TickingComponent>();
  auto entry = std::make_shared<TimerInfo>("clock", ticking);
  timer->AddTimerEvent(entry);
  timer->Run();
  EXPECT_EQ(ticking->ticks, 1);
  Engine().Destroy(object);
  timer->Run();
  // The count is read from the entry because ticking points to a component that has been
  // destroyed.
  EXPECT_EQ(entry->tick, 1) << "a destroyed target is skipped";

  engine::LogCapture capture;
  // A plain scene object does not implement ITimerBehaviour. Adding it gives a warning and no
  // exception, and later runs pass over it.
  auto plain = std::make_shared<TimerInfo>("plain", Engine().CreateSceneObject("plain"));
  timer->AddTimerEvent(plain);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning,
                               "AddTimerEvent: the target of plain has no TimerUpdate; it will not tick"));
  timer->Run();
  EXPECT_EQ(plain->tick, 0);
}

}  // namespace
