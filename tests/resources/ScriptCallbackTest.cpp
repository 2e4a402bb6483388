// Load callbacks that are real Lua functions.

#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/resources/ResourceFixture.h"

using namespace restest;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Gives each test one packaged bundle and a Lua state with two callbacks, one that raises an error
// and one that only counts.
struct ScriptCallbackTest : ResourceFixture {
  lua::State L;
  void SetUp() override {
    Bundle("ui/panel");
    Manifest({{"ui/panel", {}}});
    Initialize();
    // The scripts see the bundle and the objects; their classes are bound here only
    // so that they can be passed.
    lua::Class<engine::Object>(L, "Test.Object");
    // Objects and bundles reach a script function as userdata, so their classes must be known to
    // the state before the first load answers.
    lua::Class<engine::AssetBundle, engine::Object>(L, "Test.AssetBundle");
    lua::Class<engine::SceneObject, engine::Object>(L, "Test.SceneObject");
    // Functions made here are watched through a weak table, so a test can see
    // whether the host still holds them.
    L.DoString(R"(
      watched = setmetatable({}, { __mode = "k" })
      calls, lastCount = 0, -1
      function make(fail)
        local f = function(bundle, objects)
          calls = calls + 1
          lastCount = #objects
          if fail then error("boom") end
        end
        watched[f] = true
        return f
      end
      failing, counting = make(true), make(false)
    )", "setup");
  }
  // Moves a global function into a callback. Clearing the global leaves the callback as its only
  // strong holder, so the function can be collected once the host lets go.
  Tessaro::ScriptLoadCallback Take(const char* global) {
    Tessaro::ScriptLoadCallback cb(*L.GetFunction(global));
    L.DoString(std::string(global) + " = nil", "drop");
    return cb;
  }
  // Counts the functions still alive. The full collection comes first because entries leave a weak
  // table only when their key is collected.
  int Watched() {
    L.CollectGarbage();
    auto n = L.DoString("local n = 0 for _ in pairs(watched) do n = n + 1 end return n", "count");
    return static_cast<int>(n.at(0).AsNumber());
  }
  // The name is pasted behind return, so the global must hold a number.
  int Global(const char* name) {
    return static_cast<int>(L.DoString(std::string("return ") + name, "get").at(0).AsNumber());
  }
};

// Both loads are queued on the same bundle before a frame runs, so the second answer has to
// survive the error in the first.
TEST_F(ScriptCallbackTest, ScriptErrorIsLoggedAndTheNextCallbackStillRuns) {
  LogCapture log;
  assets.LoadPrefab("ui/panel", {"panel"}, Take("failing"));
  assets.LoadPrefab("ui/panel", {"panel", "missing"}, Take("counting"));
  // The failing function raises its count before it raises the error, so two calls are reached
  // even though one of them fails.
  ASSERT_TRUE(TickUntil([&] { return Global("calls") == 2; }));
  EXPECT_EQ(Global("lastCount"), 2) << "a missing name keeps its slot as false, so # counts it";
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "A load callback of ui/panel failed:"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "boom"));
  EXPECT_FALSE(core.requests().Contains("ui/panel"));
  EXPECT_EQ(Watched(), 0) << "both function references were released";
}

// The callback never runs here, so the wait watches the request entry disappear instead of a call
// count.
TEST_F(ScriptCallbackTest, FailedBundleNeverCallsTheScriptButReleasesIt) {
  assets.LoadPrefab("ui/missing", {"x"}, Take("counting"));
  TickUntil([&] { return !core.requests().Contains("ui/missing"); });
  EXPECT_FALSE(core.requests().Contains("ui/missing"));
  EXPECT_EQ(Global("calls"), 0);
  // Setup made two functions. The counting one was handed over and released, which leaves one.
  EXPECT_EQ(Watched(), 1) << "the failing one is still a global";
  L.DoString("failing = nil", "drop");
  EXPECT_EQ(Watched(), 0);
}

}  // namespace
