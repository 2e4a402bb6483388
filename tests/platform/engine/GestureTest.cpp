/*
 * Drives touch recognizers through a real engine and checks what they report. A test registers
 * recognizers with the shared dispatcher, queues touches on the input and ticks frames; the
 * dispatcher feeds the recognizers, whose handlers append one text line per report to a log. The
 * tests then compare that log, or just its kinds and states, with the expected sequence. Queued
 * touches take effect only in the next frame, so the placing of the ticks decides which touches
 * are seen together.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/input/InputScript.h"

using namespace engine;

namespace {

// A power of two, so float sums of frame times stay exact: six frames are 0.1875 s with no
// rounding to blur a duration check.
constexpr float kFrame = 1.0f / 32;

struct GestureFixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the engine, whose teardown may still report
  Engine engine;

  // Builds a recognizer, points its handler at the log and only then registers it, so no report
  // can be missed. The handler captures the fixture, so the recognizer must not report after the
  // fixture is gone.
  template <typename T>
  std::shared_ptr<T> Add() {
    auto r = std::make_shared<T>();
    r->stateUpdated = [this](GestureRecognizer& g) {
      // The g format drops trailing zeros and keeps six significant digits: 104.0f is logged as
      // 104 and 4/3 as 1.33333. The d pair is the step since the last report, the t pair the
      // travel since the touch began.
      std::string line = fmt::format("{} {} ({:g},{:g}) d({:g},{:g}) t({:g},{:g})", g.kind(), ToString(g.state()),
                                     g.focusX(), g.focusY(), g.deltaX(), g.deltaY(), g.distanceX(), g.distanceY());
      // Only a scale or a swipe has an extra value to append; for the other kinds both casts give
      // null and the line stays as it is.
      if (auto* s = dynamic_cast<ScaleGestureRecognizer*>(&g)) line += fmt::format(" m{:g}", s->scaleMultiplier());
      if (auto* s = dynamic_cast<SwipeGestureRecognizer*>(&g))
        line += fmt::format(" p({:g},{:g})", s->position.x, s->position.y);
      log.push_back(line);
    };
    GestureDispatcher::Shared().Add(r);
    return r;
  }
  Input& input() { return engine.input(); }
  void Frame() { engine.Tick(kFrame); }
  // Just the kind and state of each update.
  std::vector<std::string> States() const {
    std::vector<std::string> out;
    // Cuts at the bracket, not at the first space, because a kind may hold a space itself, as
    // "long press Began" does.
    for (auto& line : log) out.push_back(line.substr(0, line.find(" (")));
    return out;
  }
};

}  // namespace

// A lift 4 units from the touch still ends the tap, while a move of 30 fails it at once, before
// the finger is up.
TEST_F(GestureFixture, TapEndsWhereTheFingerLiftsAndFailsWhenItWanders) {
  auto tap = Add<TapGestureRecognizer>();
  input().TouchDown(0, {100, 200});
  Frame();
  input().TouchUp(0, {104, 200});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"tap Ended (104,200) d(4,0) t(4,0)"}));

  log.clear();
  input().TouchDown(0, {100, 200});
  Frame();
  input().TouchMove(0, {130, 200});
  Frame();
  EXPECT_EQ(tap->state(), GestureRecognizerState::Failed);
  input().TouchUp(0, {130, 200});
  // The lift has to be processed by a frame before the failed recognizer goes back to Possible.
  Frame();
  EXPECT_TRUE(log.empty()) << "a failure before beginning is not reported";
  EXPECT_EQ(tap->state(), GestureRecognizerState::Possible) << "waiting again once the touch is gone";
}

TEST_F(GestureFixture, PanBeginsPastItsThresholdStepsAndEndsAndFailsTheTap) {
  auto tap = Add<TapGestureRecognizer>();
  auto pan = Add<PanGestureRecognizer>();
  input().TouchDown(0, {100, 100});
  Frame();
  input().TouchMove(0, {105, 100});  // under the threshold: nothing yet
  Frame();
  // The move to x = 105 was not reported, so this first step is counted from the touch-down: 112 -
  // 100 = 12 and 96 - 100 = -4.
  input().TouchMove(0, {112, 96});
  Frame();
  EXPECT_EQ(tap->state(), GestureRecognizerState::Failed);
  input().TouchMove(0, {142, 96});
  Frame();
  Frame();  // resting: no step
  // The lift is also 8 units further on, so one frame yields two reports: an Executing that
  // carries the last step, then an Ended with a zero step and the full travel of 50.
  input().TouchUp(0, {150, 96});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "pan Began (112,96) d(12,-4) t(12,-4)",
                     "pan Executing (142,96) d(30,0) t(42,-4)",
                     "pan Executing (150,96) d(8,0) t(50,-4)",
                     "pan Ended (150,96) d(0,0) t(50,-4)",
                 }));
  log.clear();
  input().TouchDown(0, {10, 10});  // back to waiting: a new gesture starts afresh
  Frame();
  input().TouchUp(0, {10, 10});
  Frame();
  EXPECT_EQ(States(), (std::vector<std::string>{"tap Ended"})) << "the pan that did not begin says nothing";
  EXPECT_EQ(pan->state(), GestureRecognizerState::Possible);
}

// Both passes use the same touches, which satisfy the pinch and the pan alike. When they may not
// run together, the scale, which was added first, begins and the pan stays silent.
TEST_F(GestureFixture, PinchRunsTogetherWithPanOnlyWhenAllowed) {
  for (bool together : {true, false}) {
    SCOPED_TRACE(together ? "together" : "alone");
    log.clear();
    auto scale = Add<ScaleGestureRecognizer>();
    auto pan = Add<PanGestureRecognizer>();
    // Granting it on one of the two recognizers is enough; the pan gets no matching call.
    if (together) scale->AllowSimultaneousExecution(pan.get());
    input().TouchDown(0, {100, 100});
    input().TouchDown(1, {200, 100});
    Frame();
    input().TouchMove(0, {80, 100});  // distance 120: past the threshold
    Frame();
    input().TouchMove(0, {50, 100});  // distance 150: a step of 150/120
    Frame();
    input().TouchUp(0, {50, 100});
    input().TouchUp(1, {200, 100});
    Frame();
    if (together) {
      EXPECT_EQ(States(), (std::vector<std::string>{"scale Began", "pan Began", "scale Executing", "pan Executing",
                                                    "scale Ended", "pan Ended"}));
      // Entries of the log and of States() share their indexes, so log[2] is the "scale Executing"
      // line. Its multiplier is relative to the previous report, 150 / 120 = 1.25, and not to the
      // starting distance of 100.
      EXPECT_NE(log[2].find("m1.25"), std::string::npos) << log[2];
      EXPECT_NE(log[4].find("m1"), std::string::npos) << "the end reports no change";
    } else {
      EXPECT_EQ(States(), (std::vector<std::string>{"scale Began", "scale Executing", "scale Ended"}));
    }
    // The dispatcher is shared by both passes; without the removal the first pair would still take
    // part in the second pass.
    GestureDispatcher::Shared().Remove(scale.get());
    GestureDispatcher::Shared().Remove(pan.get());
  }
}

// The press begins by time alone, while the finger rests, and its beginning fails the tap. The
// lift therefore ends the press and reports no tap.
TEST_F(GestureFixture, LongPressBeginsAfterItsDurationAndEndsOnLift) {
  auto tap = Add<TapGestureRecognizer>();
  auto press = Add<LongPressGestureRecognizer>();
  // Lies between six steps (0.1875 s) and seven (0.21875 s). The frame that delivers the touch
  // counts as zero, so the press begins in the eighth frame.
  press->minimumDuration = 0.2f;
  input().TouchDown(0, {300, 300});
  for (int i = 0; i < 6; ++i) Frame();  // 5 steps of 1/32 s after the touch: 0.156 s
  EXPECT_TRUE(log.empty());
  Frame();  // 0.1875
  Frame();  // 0.21875
  input().TouchUp(0, {300, 300});
  Frame();
  EXPECT_EQ(States(), (std::vector<std::string>{"long press Began", "long press Ended"}));
  EXPECT_EQ(tap->state(), GestureRecognizerState::Possible) << "failed by the press, then reset";

  log.clear();
  input().TouchDown(0, {300, 300});
  Frame();
  // 40 units of movement before the duration is up fail the press and the tap, and neither failure
  // is logged.
  input().TouchMove(0, {340, 300});
  Frame();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(press->state(), GestureRecognizerState::Failed);
  EXPECT_EQ(tap->state(), GestureRecognizerState::Failed);
}

TEST_F(GestureFixture, SwipeBeginsAtTouchDownAndAdvancesItsPosition) {
  auto swipe = Add<SwipeGestureRecognizer>();
  Add<TapGestureRecognizer>();
  // Wraps the logging handler that Add installed. The capture takes the old handler before the
  // assignment replaces it.
  swipe->stateUpdated = [this, inner = swipe->stateUpdated](GestureRecognizer& g) {
    inner(g);
    // Runs after the line is logged, so Began still shows p(0,0). Later steps add to the value set
    // here: 1000 + 5 and 0 + 3 give p(1005,3).
    if (g.state() == GestureRecognizerState::Began) static_cast<SwipeGestureRecognizer&>(g).position = {1000, 0};
  };
  input().TouchDown(0, {10, 10});
  Frame();
  input().TouchMove(0, {15, 13});
  Frame();
  input().TouchUp(0, {15, 13});
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{
                     "swipe Began (10,10) d(0,0) t(0,0) p(0,0)",
                     "swipe Executing (15,13) d(5,3) t(5,3) p(1005,3)",
                     "swipe Ended (15,13) d(0,0) t(5,3) p(1005,3)",
                     "tap Ended (15,13) d(5,3) t(5,3)",
                 }))
      << "a swipe neither blocks nor is blocked";
}

// The filter decides when a touch begins, and its answer holds for the life of that touch.
// Refusing it here keeps even the later 50 unit move from starting the pan.
TEST_F(GestureFixture, TouchFilterIsAskedPerBeginningTouchPerRecognizer) {
  auto tap1 = Add<TapGestureRecognizer>();
  auto tap2 = Add<TapGestureRecognizer>();
  auto pan = Add<PanGestureRecognizer>();
  std::vector<std::string> asked;
  GestureDispatcher::Shared().SetTouchFilter([&](GestureRecognizer& r, const Touch& t) {
    asked.push_back(fmt::format("{} {}", r.kind(), t.fingerId));
    return t.position.y < 500;  // the top of the screen is "UI"
  });
  input().TouchDown(3, {100, 600});
  Frame();
  input().TouchMove(3, {100, 650});
  Frame();
  input().TouchUp(3, {100, 650});
  Frame();
  EXPECT_EQ(asked, (std::vector<std::string>{"tap 3", "tap 3", "pan 3"})) << "once, when the touch begins";
  EXPECT_TRUE(log.empty()) << "a withheld touch feeds nothing";

  // At y = 100 the filter lets the touch through, so both taps could end on the lift.
  input().TouchDown(4, {100, 100});
  Frame();
  input().TouchUp(4, {100, 100});
  Frame();
  // The first tap to end fails the other, as any recognizer that goes ahead does.
  EXPECT_EQ(States(), (std::vector<std::string>{"tap Ended"}));
  EXPECT_EQ(log.size(), 1u);
  (void)tap1, (void)tap2, (void)pan;
}

TEST_F(GestureFixture, InjectedUpdatesReachTheHandlerAndTheDispatcherIsShared) {
  EXPECT_FALSE(GestureDispatcher::Exists());
  auto scale = Add<ScaleGestureRecognizer>();
  EXPECT_TRUE(GestureDispatcher::Exists());
  EXPECT_EQ(&GestureDispatcher::Shared(), &GestureDispatcher::Shared());
  // The values are the state, focus, step, travel and multiplier, in the order the log shows them.
  // The handler runs inside the call, with no touch and no frame.
  scale->Inject({GestureRecognizerState::Executing, {960, 540}, {1, 2}, {3, 4}, 1.1f});
  EXPECT_EQ(log, (std::vector<std::string>{"scale Executing (960,540) d(1,2) t(3,4) m1.1"}));
  EXPECT_EQ(scale->state(), GestureRecognizerState::Executing);
  GestureDispatcher::Shared().Remove(scale.get());
  EXPECT_TRUE(GestureDispatcher::Shared().recognizers().empty());
}

// The fingers start 100 apart. Frame 2 widens that to 120, which begins the scale, and frame 3 to
// 160. The tap reports nothing for the pinch but is ready again for the single touch in frames 6
// and 7.
TEST_F(GestureFixture, AReplayedScriptPinchesAndTaps) {
  auto scale = Add<ScaleGestureRecognizer>();
  auto tap = Add<TapGestureRecognizer>();
  (void)tap;
  input().SetScript(std::make_unique<InputScript>(InputScript::Parse(R"({ "touches": [
      { "frame": 1, "finger": 0, "phase": "began", "position": [900, 500] },
      { "frame": 1, "finger": 1, "phase": "began", "position": [1000, 500] },
      { "frame": 2, "finger": 1, "phase": "moved", "position": [1020, 500] },
      { "frame": 3, "finger": 1, "phase": "moved", "position": [1060, 500] },
      { "frame": 4, "finger": 0, "phase": "ended", "position": [900, 500] },
      { "frame": 4, "finger": 1, "phase": "ended", "position": [1060, 500] },
      { "frame": 6, "finger": 0, "phase": "began", "position": [10, 10] },
      { "frame": 7, "finger": 0, "phase": "ended", "position": [10, 10] } ] })")));
  for (int i = 0; i < 8; ++i) Frame();
  EXPECT_EQ(States(), (std::vector<std::string>{"scale Began", "scale Executing", "scale Ended", "tap Ended"}));
  EXPECT_NE(log[1].find("m1.33333"), std::string::npos) << log[1];  // 160 / 120
}
