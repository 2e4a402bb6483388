/*
 * Checks how tweens are made, advanced, ended and looked up through the engine's TweenRunner.
 * Making a tween only registers it: Engine::Tick then moves it, reading the start through its
 * getter, writing through its setter and running its callbacks. The tests therefore configure the
 * returned handle first, tick by chosen frame times and compare the value with hand-worked
 * numbers. The runner belongs to the live engine, so an engine has to exist before
 * TweenRunner::Get() is used.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/tween/TweenRunner.h"

using namespace engine;

namespace {

struct TweenTest : testing::Test {
  Engine engine;
  TweenTest() { engine.time().maximumDeltaTime = 10; }  // frames of any length count whole
  // Members are initialised in the order they are declared, so this must stay below engine: the
  // runner is looked up once the engine is there.
  TweenRunner& runner = TweenRunner::Get();
  SceneObject* owner = engine.CreateSceneObject("owner");
  float value = 0;
  int getterReads = 0;

  // Tweens the shared value in a straight line, so expected results are plain fractions of the
  // way. The getter counts its reads, which lets a test tell when the start value is taken.
  std::shared_ptr<ValueTween<float>> FloatTo(float end, float duration, Object* target = nullptr) {
    auto t = runner.To<float>([this] { ++getterReads; return value; }, [this](const float& v) { value = v; }, end,
                              duration, target);
    t->SetEase(Ease::Linear);
    return t;
  }
};

TEST_F(TweenTest, AdvancesOnTheFrameClockAndCompletesOnce) {
  std::vector<std::string> calls;
  auto t = FloatTo(10, 1.0f);
  // The cast drops the fraction, so 2.5 is recorded as "update 2" and 7.5 as "update 7".
  t->OnUpdate([&] { calls.push_back("update " + std::to_string(static_cast<int>(value))); });
  t->OnComplete([&] { calls.push_back("complete"); });
  EXPECT_EQ(getterReads, 0) << "nothing is read or written inside the call that made the tween";

  engine.Tick(0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_TRUE(t->isPlaying());
  engine.Tick(0.5f);
  EXPECT_FLOAT_EQ(value, 7.5f);
  engine.Tick(0.25f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_TRUE(t->isComplete());
  // One frame past the end: the list below would grow if an ended tween still ran its callbacks.
  engine.Tick(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"update 2", "update 7", "update 10", "complete"}));
  EXPECT_EQ(runner.count(), 0u);
}

TEST_F(TweenTest, EaseShapesTheProgress) {
  auto t = FloatTo(1, 1.0f);
  t->SetEase(Ease::InQuad);
  engine.Tick(0.5f);
  // Halfway in time, InQuad gives 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, TheDefaultCurveIsOutQuad) {
  auto t = runner.To<float>([this] { return value; }, [this](const float& v) { value = v; }, 1, 1.0f);
  EXPECT_EQ(t->ease(), kDefaultEase);
  engine.Tick(0.5f);
  // OutQuad gives 1 - (1 - 0.5) * (1 - 0.5) = 0.75 at half time.
  EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  auto t = FloatTo(10, 1.0f);
  t->SetDelay(0.5f);
  engine.Tick(0.25f);
  EXPECT_EQ(getterReads, 0);
  EXPECT_FALSE(t->isPlaying());
  value = 6;  // changed during the delay: the tween starts from here
  engine.Tick(0.5f);  // 0.25 s into the tween
  // Both frames make 0.75 s, less the 0.5 s delay leaves 0.25 s: 6 + (10 - 6) * 0.25 = 7. The part
  // of a frame that runs past the delay counts towards the tween.
  EXPECT_FLOAT_EQ(value, 7.0f);
  engine.Tick(0.75f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheNextAdvanceNotInsideTheCall) {
  bool completed = false;
  auto t = FloatTo(3, 0);
  t->OnComplete([&] { completed = true; });
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(completed);
  engine.Tick(0.0f);  // even a frame of no time ends it
  EXPECT_EQ(value, 3.0f);
  EXPECT_TRUE(completed);
}

TEST_F(TweenTest, RunsOnScaledTime) {
  FloatTo(1, 1.0f);
  engine.time().timeScale = 0.5f;
  engine.Tick(0.5f);
  // At half speed the 0.5 s frame is worth 0.25 s; at scale 0 below, a frame adds nothing.
  EXPECT_FLOAT_EQ(value, 0.25f);
  engine.time().timeScale = 0;
  engine.Tick(0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
}

TEST_F(TweenTest, KillLeavesTheValueAndCompleteJumpsToTheEnd) {
  int completions = 0;
  auto killed = FloatTo(10, 1.0f);
  killed->OnComplete([&] { ++completions; });
  engine.Tick(0.5f);
  // Without an argument, Kill stops the tween where it stands, here at 5, and OnComplete does not
  // run. Kill(true) further down finishes the tween first and does run it.
  killed->Kill();
  engine.Tick(0.5f);
  EXPECT_FLOAT_EQ(value, 5.0f);
  EXPECT_FALSE(killed->isActive());
  EXPECT_EQ(completions, 0);

  auto completed = FloatTo(20, 1.0f);
  completed->OnComplete([&] { ++completions; });
  completed->Kill(true);
  EXPECT_EQ(value, 20.0f) << "a tween not yet started reads its start, then jumps to its end";
  EXPECT_EQ(completions, 1);

  auto quiet = FloatTo(30, 1.0f);
  quiet->OnComplete([&] { ++completions; });
  // False leaves out the completion callback only: the end value is still written and the tween
  // counts as complete.
  quiet->Complete(false);
  EXPECT_EQ(value, 30.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(quiet->isComplete());
  quiet->Kill(true);  // an ended tween stays as it is
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, LookupKillAndCompleteByTarget) {
  SceneObject* other = engine.CreateSceneObject("other");
  int completions = 0;
  float a = 0, b = 0;
  // The lambdas capture slot by value because the loop variable is gone by the time the tweens
  // run; a and b themselves live to the end of the test.
  for (float* slot : {&a, &b}) {
    runner.To<float>([slot] { return *slot; }, [slot](const float& v) { *slot = v; }, 1, 1.0f, owner)
        ->OnComplete([&] { ++completions; });
  }
  auto free = FloatTo(1, 1.0f);
  auto others = FloatTo(1, 1.0f, other);
  EXPECT_EQ(runner.TweensOf(owner).size(), 2u);
  EXPECT_TRUE(runner.IsTweening(owner));
  // The tween called free has no target, and still a lookup by null must not find it.
  EXPECT_FALSE(runner.IsTweening(nullptr));

  // Complete and Kill return how many tweens they ended. The two completed here are no longer
  // found, so the Kill of the same owner right after returns 0.
  EXPECT_EQ(runner.Complete(owner, false), 2);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(runner.IsTweening(owner));
  EXPECT_EQ(runner.Kill(owner), 0);
  EXPECT_EQ(runner.Kill(other, false), 1);
  EXPECT_TRUE(free->isActive());
  EXPECT_FALSE(others->isActive());
}

TEST_F(TweenTest, ATweenEndsQuietlyWhenItsTargetDies) {
  bool touched = false;
  auto t = runner.To<float>([&] { touched = true; return 0.0f; }, [&](const float&) { touched = true; }, 1, 1.0f,
                            owner);
  bool completed = false;
  t->OnComplete([&] { completed = true; });
  // The target dies before the first frame, so neither the getter nor the setter may be called,
  // not even to read the start value.
  engine.Destroy(owner);
  engine.Tick(0.5f);
  EXPECT_FALSE(touched);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(t->isActive());
  EXPECT_EQ(runner.count(), 0u);
}

TEST_F(TweenTest, TweensMadeDuringAnAdvanceWaitForTheNext) {
  float second = 0;
  auto first = FloatTo(1, 0.5f);
  first->OnComplete([&] {
    runner.To<float>([&] { return second; }, [&](const float& v) { second = v; }, 1, 0.5f)->SetEase(Ease::Linear);
  });
  // This frame ends the first tween, and its callback adds another while the runner is still
  // advancing. The new one must not get a share of this frame; the next 0.25 s is half of its 0.5
  // s duration.
  engine.Tick(0.5f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(second, 0.0f);
  engine.Tick(0.25f);
  EXPECT_FLOAT_EQ(second, 0.5f);
}

TEST_F(TweenTest, BlendableTweensOfOneValueAddUp) {
  // With SetBlendable the end value is an amount to add, not a place to reach.
  auto by = [&](float amount) {
    return runner.To<float>([&] { return value; }, [&](const float& v) { value = v; }, amount, 1.0f);
  };
  value = 100;
  by(10)->SetBlendable().SetEase(Ease::Linear);
  by(-4)->SetBlendable().SetEase(Ease::Linear);
  engine.Tick(0.5f);
  // Halfway, the two tweens have added 10 * 0.5 and -4 * 0.5, so 100 becomes 103.
  EXPECT_FLOAT_EQ(value, 103.0f);
  value += 1000;  // someone else moves the value: the tweens keep adding their share
  engine.Tick(0.5f);
  // 1103 plus the remaining 5 - 2 gives 1106. Each tween adds only its change since the last
  // frame, so the outside edit survives.
  EXPECT_FLOAT_EQ(value, 1106.0f);
}

TEST_F(TweenTest, RelativeFromAndSnapping) {
  value = 5;
  auto rel = FloatTo(2, 1.0f);
  rel->SetRelative();
  engine.Tick(1.0f);
  // Relative makes the end an offset from the start: 5 + 2 = 7.
  EXPECT_EQ(value, 7.0f);

  auto from = FloatTo(10, 1.0f);
  from->From(0).SetSnapping();
  // From(0) replaces the current 7 as the start, so the raw value is 3.4, which snapping rounds to
  // 3.
  engine.Tick(0.34f);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(from->value(), 3.0f);
}

TEST_F(TweenTest, VectorAndColourTweens) {
  Vector3 position{};
  Color colour = Color::clear();
  runner.To<Vector3>([&] { return position; }, [&](const Vector3& v) { position = v; }, {2, 4, -8}, 1.0f)
      ->SetEase(Ease::Linear);
  runner.To<Color>([&] { return colour; }, [&](const Color& c) { colour = c; }, Color::white(), 1.0f)
      ->SetEase(Ease::Linear);
  engine.Tick(0.5f);
  EXPECT_EQ(position, (Vector3{1, 2, -4}));
  EXPECT_EQ(colour, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndEndsItsTween) {
  LogCapture log;
  auto t = FloatTo(1, 1.0f);
  t->OnUpdate([] { throw std::runtime_error("script error"); });
  auto other = FloatTo(1, 1.0f);
  // Both tweens advance in this frame; the exception must stay within its own tween and leave the
  // other one running.
  engine.Tick(0.25f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in tween callback: script error"));
  EXPECT_FALSE(t->isActive());
  EXPECT_TRUE(other->isActive());
}

TEST_F(TweenTest, CallbacksAreReleasedWhenATweenEnds) {
  auto held = std::make_shared<int>(1);
  auto t = FloatTo(1, 0.5f);
  t->OnUpdate([held] {});
  t->OnComplete([held] {});
  // One owner is this variable and one is each of the two lambdas' copies.
  EXPECT_EQ(held.use_count(), 3);
  // The handle t is still held afterwards, so the count drops to 1 only if the ended tween itself
  // lets go of its callbacks.
  engine.Tick(1.0f);
  EXPECT_EQ(held.use_count(), 1);
}

TEST(TweenRunnerLifetime, EachEngineHasItsOwnRunner) {
  std::shared_ptr<ValueTween<float>> survivor;
  // Declared outside the block because the surviving tween's lambdas refer to it after the first
  // engine is gone.
  float value = 0;
  {
    Engine first;
    survivor = TweenRunner::Get().To<float>([&] { return value; }, [&](const float& v) { value = v; }, 1, 1.0f);
  }
  Engine second;
  second.time().maximumDeltaTime = 10;
  TweenRunner& runner = TweenRunner::Get();
  EXPECT_EQ(runner.count(), 0u);
  EXPECT_EQ(&runner, &TweenRunner::Get());
  second.Tick(1.0f);
  EXPECT_EQ(value, 0.0f) << "a tween of an engine that is gone never runs again";
  EXPECT_FALSE(survivor->isActive()) << "the old engine's tweens ended with it";
  survivor->Complete();  // the handle stays safe to use
  EXPECT_EQ(value, 0.0f);
}

}  // namespace
