// Callbacks handed to host operations: native or script, with their release policy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/lua/Class.h"
#include "platform/lua/ScriptCallback.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

using Callback = lua::ScriptCallback<int, std::string>;

// Runs callbacks built from C++ lambdas and from Lua functions, and checks when they let go of
// what they hold. SetUp binds two host operations that store the callback a script passes in
// `kept`, so a test can invoke it after the script has returned. The Lua functions log into the
// global `calls`, which Calls() joins with spaces. `weak` refers to a function without keeping it
// alive, so Collected() turns true once the callback has released it.
class ScriptCallbackTest : public testsupport::LuaTest {
 protected:
  void SetUp() override {
    // A host operation that keeps the callback it is given, as subscriptions do.
    lua::Class<void>(state, "Test.Host")
        .Static("Subscribe", [this](Callback cb) { kept.push_back(cb); })
        .Static("LoadOnce", [this](Callback cb) {
          cb.SetPolicy(lua::CallbackPolicy::OneShot);
          kept.push_back(cb);
        });
    Run("calls = {} weak = setmetatable({}, {__mode = 'v'})");
  }

  std::string Calls() {
    return Run("local out = {} for i, c in ipairs(calls) do out[i] = c end return table.concat(out, ' ')")[0].AsString();
  }
  bool Collected() {
    state.CollectGarbage();
    return Run("return weak[1] == nil")[0].AsBool();
  }

  std::vector<Callback> kept;
};

TEST_F(ScriptCallbackTest, NativeCallbacksRunAsGiven) {
  std::vector<std::string> seen;
  Callback cb([&](int n, std::string s) { seen.push_back(std::to_string(n) + s); });
  EXPECT_TRUE(cb);
  EXPECT_FALSE(cb.isScript());
  EXPECT_TRUE(cb.Invoke(1, "a"));
  EXPECT_TRUE(cb(2, "b"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1a", "2b"}));
  cb.Clear();
  EXPECT_FALSE(cb.Invoke(3, "c"));
  EXPECT_FALSE(Callback().Invoke(0, ""));
}

TEST_F(ScriptCallbackTest, UntilClearedKeepsTheFunctionForEveryCopy) {
  // `f` is local to the chunk, so after Run returns the callback is what keeps it alive; the weak
  // entry then shows when that ends.
  Run("local f = function(n, s) calls[#calls + 1] = s .. n end weak[1] = f Test.Host.Subscribe(f) Test.Host.Subscribe(nil)");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_FALSE(kept[1]);  // nil: an empty callback
  Callback copy = kept[0];
  EXPECT_STACK_BALANCED(state, EXPECT_TRUE(kept[0].Invoke(1, "x")));
  EXPECT_TRUE(copy.Invoke(2, "y"));
  EXPECT_FALSE(Collected());
  // Copies share one reference: clearing `copy` empties kept[0] too, and the function becomes
  // collectable although both callback objects still exist.
  copy.Clear();
  EXPECT_FALSE(kept[0]);
  EXPECT_FALSE(kept[0].Invoke(3, "z"));
  EXPECT_TRUE(Collected());
  EXPECT_EQ(Calls(), "x1 y2");
  // A cleared callback cannot reach a function that later takes its registry slot.
  Run("Test.Host.Subscribe(function(n, s) calls[#calls + 1] = 'new' end)");
  EXPECT_FALSE(copy.Invoke(4, "w"));
  EXPECT_TRUE(kept.back().Invoke(5, "v"));
  EXPECT_EQ(Calls(), "x1 y2 new");
}

TEST_F(ScriptCallbackTest, OneShotReleasesAfterItsCall) {
  Run("local f = function(n, s) calls[#calls + 1] = s .. n; Test.Host.Again = true end weak[1] = f Test.Host.LoadOnce(f)");
  ASSERT_EQ(kept.size(), 1u);
  Callback copy = kept[0];
  EXPECT_TRUE(kept[0].Invoke(1, "once"));
  // The first call used up the shared reference, so a copy taken before it returns false instead
  // of logging "twice2".
  EXPECT_FALSE(copy.Invoke(2, "twice"));
  EXPECT_TRUE(Collected());
  EXPECT_EQ(Calls(), "once1");
}

TEST_F(ScriptCallbackTest, ScriptErrorsReachTheInvoker) {
  Run("Test.Host.LoadOnce(function() error('callback failed') end)");
  EXPECT_STACK_BALANCED(state, {
    try {
      kept[0].Invoke(0, "");
      ADD_FAILURE() << "no error";
    } catch (const lua::ScriptError& e) {
      EXPECT_EQ(e.message(), "test:1: callback failed");
    }
  });
  EXPECT_FALSE(kept[0]);  // released all the same
}

TEST_F(ScriptCallbackTest, AfterCloseCallbacksAreDeadAndClearingDoesNothing) {
  Run("Test.Host.Subscribe(function() end)");
  // The callbacks in `kept` outlive the Lua state from here on, so testing, invoking, clearing and
  // destroying them must all work without it.
  state.Close();
  EXPECT_FALSE(kept[0]);
  EXPECT_FALSE(kept[0].Invoke(1, "late"));
  kept[0].Clear();
  kept.clear();
}

TEST_F(ScriptCallbackTest, NativeCallbacksCanBeHandedToScripts) {
  int total = 0;
  Callback native([&](int n, std::string) { total += n; });
  // The script calls the pushed callback twice within one host call, so the total is 5 + 6 = 11.
  auto call = Run("return function(cb) cb(5, 'x') cb(6, 'y') end")[0].AsFunction();
  EXPECT_STACK_BALANCED(state, call.Call(native));
  EXPECT_EQ(total, 11);
}

}  // namespace
