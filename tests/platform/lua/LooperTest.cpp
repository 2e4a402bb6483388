// The per-frame looper drives the scripts' Update, LateUpdate and FixedUpdate.

#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/Looper.h"
#include "tests/support/LuaStack.h"

namespace {

class LooperTest : public testsupport::LuaTest {
 protected:
  // The looper is given its state before the first tick, so its hooks can be looked up from then
  // on.
  lua::Looper* AddLooper() {
    auto* looper = engine.CreateSceneObject("Host")->AddComponent<lua::Looper>();
    looper->SetState(state);
    return looper;
  }
  // As a member of the derived fixture it is destroyed before the inherited `state`, so the looper
  // goes first.
  engine::Engine engine;
};

TEST_F(LooperTest, CallsTheDefinedHooksInTheEnginePhases) {
  Run(R"(calls = {}
         function Update(dt, unscaled) calls[#calls + 1] = string.format("U%.2f/%.2f", dt, unscaled) end
         function LateUpdate(...) calls[#calls + 1] = "L" .. select('#', ...) end
         function FixedUpdate(step) calls[#calls + 1] = string.format("F%.2f", step) end)");
  AddLooper();
  engine.Tick(0.04f);  // the looper's first frame: Start only
  // Drops anything recorded so far, leaving the second frame alone to be compared.
  Run("calls = {}");
  engine.Tick(0.04f);
  auto calls = Run("return table.concat(calls, ' ')");
  // A frame of 0.04 holds two fixed steps of 0.02, which run before Update. "L0" shows that
  // LateUpdate gets no arguments.
  EXPECT_EQ(calls[0].AsString(), "F0.02 F0.02 U0.04/0.04 L0");
}

TEST_F(LooperTest, MissingHooksAreSkippedAndErrorsAreLoggedEachFrame) {
  engine::LogCapture log;
  AddLooper();
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  Run("n = 0 function Update() n = n + 1 error('update failed') end");
  engine.Tick(0.02f);
  engine.Tick(0.02f);
  // Two frames, two calls: an error in one frame does not stop the hook from running in the next.
  EXPECT_EQ(Run("return n")[0].AsNumber(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "update failed"));
}

TEST_F(LooperTest, DoesNothingOnceTheStateIsClosed) {
  Run("function Update() end");
  AddLooper();
  engine.Tick(0.02f);
  // Update is still defined when the state closes, so the next tick has a hook it must leave alone
  // without logging an error.
  state.Close();
  engine::LogCapture log;
  engine.Tick(0.02f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace
