/*
 * Exercises coroutine routines started on a component: when their steps run, how a parent waits
 * for a child, where exceptions go and what stops them. Routines append to the steps vector, and
 * the tests compare it after StartRoutine and after each Tick that matters. The first step runs
 * inside StartRoutine, later ones inside Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

using namespace engine;

namespace {

class Host : public Component {};

struct RoutineTest : testing::Test {
  Engine engine;
  // Routines belong to a component, so the fixture needs one even though it does nothing itself.
  Host* host = engine.CreateSceneObject("host")->AddComponent<Host>();
  std::vector<std::string> steps;
};

Routine Child(std::vector<std::string>& steps) {
  steps.push_back("child-1");
  co_await NextFrame();
  steps.push_back("child-2");
}

Routine Parent(std::vector<std::string>& steps) {
  steps.push_back("parent-1");
  co_await Child(steps);
  steps.push_back("parent-2");
  co_await Seconds(0.1f);
  steps.push_back("parent-3");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndAwaitsFollowFrames) {
  host->StartRoutine(Parent(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"parent-1", "child-1"}));
  // This frame ends the child and lets the parent go on at once to its 0.1 s wait. The next two
  // frames of 0.05 s each make up that wait, so parent-3 comes on the third.
  engine.Tick(0.05f);
  EXPECT_EQ(steps.back(), "parent-2") << "the parent continues when its child ends";
  engine.Tick(0.05f);
  EXPECT_EQ(steps.back(), "parent-2");
  engine.Tick(0.05f);
  EXPECT_EQ(steps.back(), "parent-3");
  EXPECT_EQ(engine.routines().running(), 0u);
}

Routine Immediate(std::vector<std::string>& steps) {
  steps.push_back("immediate");
  // Makes the function a coroutine although it never suspends.
  co_return;
}

Routine AwaitsImmediate(std::vector<std::string>& steps) {
  co_await Immediate(steps);
  steps.push_back("after");
}

TEST_F(RoutineTest, AwaitingARoutineThatEndsAtOnceDoesNotWait) {
  host->StartRoutine(AwaitsImmediate(steps));
  EXPECT_EQ(steps, (std::vector<std::string>{"immediate", "after"}));
}

Routine Forever(std::vector<std::string>& steps) {
  for (;;) {
    steps.push_back("tick");
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, RoutineStopsWithItsComponent) {
  host->StartRoutine(Forever(steps));
  engine.Tick(0.02f);
  engine.Destroy(host);
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  // One tick from StartRoutine and one from the first frame; the two frames after Destroy add
  // none.
  EXPECT_EQ(steps.size(), 2u);
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("bad step");
}

Routine CatchesChild(std::vector<std::string>& steps) {
  try {
    co_await Throws();
  } catch (const std::exception& e) {
    steps.push_back(e.what());
  }
}

TEST_F(RoutineTest, ExceptionsReachTheAwaitingRoutineOrTheLog) {
  LogCapture log;
  host->StartRoutine(CatchesChild(steps));
  // The same failure with no routine awaiting it, so it ends up in the log, while the one above is
  // caught by its parent.
  host->StartRoutine(Throws());
  engine.Tick(0.02f);
  EXPECT_EQ(steps, (std::vector<std::string>{"bad step"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine stopped by an exception: bad step"));
}

TEST_F(RoutineTest, UntilWaitsForThePredicate) {
  bool ready = false;
  // State comes in as parameters, not captures: the lambda object dies at the end of this
  // statement, while the coroutine's own parameters live on in its frame.
  host->StartRoutine([](bool& flag, std::vector<std::string>& s) -> Routine {
    co_await Until([&flag] { return flag; });
    s.push_back("ready");
  }(ready, steps));
  engine.Tick(0.02f);
  EXPECT_TRUE(steps.empty());
  ready = true;
  engine.Tick(0.02f);
  EXPECT_EQ(steps, (std::vector<std::string>{"ready"}));
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
  auto handle = host->StartRoutine(Forever(steps));
  EXPECT_TRUE(handle.running());
  host->StopRoutine(handle);
  EXPECT_FALSE(handle.running());
  engine.Tick(0.02f);
  EXPECT_EQ(steps.size(), 1u);
}

}  // namespace
