/*
 * Checks that calls on the C++ touch dispatcher arrive as method calls on a Lua object, and that
 * results and failures come back properly. The fixture loads a script module whose handlers append
 * their name and arguments to a log; tests wake a dispatcher on a map object, send events, then
 * compare that log as text. Delivery needs a script host to be installed and a script name to be
 * set, in either order, and several tests vary when these appear. The dispatcher lookup cache, the
 * host lookup and the game centre manager are shared between tests and are reset around them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/RacingLinks.h"
#include "core/ScriptHost.h"
#include "platform/device/SocialService.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/Gestures.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "services/gamecenter/GameCenterManager.h"
#include "tests/support/LuaStack.h"
#include "world/LuaBindings.h"
#include "world/sea/SeaEvents.h"
#include "world/touch/LuaTouchDispatcher.h"
#include "tests/world/StateHost.h"

namespace {

using world::LuaTouchDispatcher;

using worldtest::StateHost;

// The installed lookup reads this when called, so it must point at a live host or be null. It
// refers into the running fixture, hence TearDown clears it.
StateHost* currentHost = nullptr;

// The map's script: every handler records its call, with "self" when the first
// argument is the bound instance.
constexpr const char* kMapScript = R"lua(
  local function show(v)
    local t = type(v)
    if t == "table" then return string.format("{%g,%g,%g}", v.x, v.y, v.z) end
    if t == "string" then return string.format("%q", v) end
    if t == "number" or t == "boolean" then return tostring(v) end
    return t
  end
  News = 0
  package.preload["Logic.MapEvents"] = function()
    local M = {}
    M.__index = M
    function M.New(cls)
      News = News + 1
      Events = setmetatable({ log = {} }, cls)
      return Events
    end
    local names = { "OnTouch", "OnMoveBegin", "OnMove", "OnMoveEnd", "OnScaleChanged", "OnTouchBegin",
                    "OnTouchEnd", "OnTouchUI", "OnClickDepartmentArea", "OnSetMapFinished", "OnSeaNpc",
                    "StopNpc", "GameCenterIdBack", "SetCurrentSpeed", "DispaterRacingEvent" }
    for _, name in ipairs(names) do
      M[name] = function(self, ...)
        local parts = { self == Events and "self" or "other" }
        for i = 1, select("#", ...) do parts[#parts + 1] = show((select(i, ...))) end
        self.log[#self.log + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
      end
    end
    function M:ConvertRacingSpeed(speed) return speed * 2, "two" end
    return M
  end
  function Log() local s = table.concat(Events.log, ";"); Events.log = {}; return s end
)lua";

class TouchDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lua::BindEngine(state);
    Tessaro::BindWorld(state);
    // This only registers the module under package.preload; its body runs when the module is first
    // required, so News stays 0 until a dispatcher binds.
    state.DoString(kMapScript, "map");
    // The cache is static and could still hold a lookup result from an earlier test.
    LuaTouchDispatcher::luaTouch.reset();
  }
  void TearDown() override {
    Tessaro::ScriptHost::InstallLookup(nullptr);
    currentHost = nullptr;
    LuaTouchDispatcher::luaTouch.reset();
  }

  // Kept out of SetUp so that a test can wake a dispatcher while there is no host yet.
  void StartScripts() {
    currentHost = &host;
    Tessaro::ScriptHost::InstallLookup([]() -> Tessaro::ScriptHost* { return currentHost; });
  }

  // The map object with its dispatcher, woken with the script name set.
  LuaTouchDispatcher* MakeMap() {
    auto* map = engine.CreateSceneObject("mapMgr");
    // Adding the component to an active object would wake it before ScriptName is set. Inactive
    // first, it wakes on the second SetActive with the name in place.
    map->SetActive(false);
    auto* dispatcher = map->AddComponent<LuaTouchDispatcher>();
    dispatcher->ScriptName = "Logic.MapEvents";
    map->SetActive(true);
    return dispatcher;
  }

  // Returns the calls joined by semicolons and empties the log, so a comparison covers just what
  // was sent since the last read. Call it only after a dispatcher has bound: Events is nil until
  // New has run.
  std::string Log() { return state.CallByName("Log")->at(0).AsString(); }
  // Counts how many times the script object was created, which shows whether a dispatcher bound,
  // and whether it did so more than once.
  double News() { return state.Globals().Get<double>("News"); }

  engine::Engine engine;
  lua::State state;
  // Holds a reference to state, so it must stay declared after it.
  StateHost host{state};
};

TEST_F(TouchDispatcherTest, EveryOperationReachesItsScriptFunctionWithItsArguments) {
  StartScripts();
  LuaTouchDispatcher* d = MakeMap();
  engine::TapGestureRecognizer tap;
  engine::PanGestureRecognizer pan;
  const engine::Vector3 p{12.5f, 40, 0};
  struct Case {
    std::function<void()> send;
    std::string expected;
  };
  // Expected text is the handler's name with its arguments as the script saw them: the vector
  // arrives as a table and prints as {12.5,40,0}, an object prints as userdata, and "self" means
  // the bound instance came first. A pan recognizer sends nothing, hence the empty string.
  const Case cases[] = {
      {[&] { d->dispatcherTouch(p); }, "OnTouch(self,{12.5,40,0})"},
      {[&] { d->dispaterMoveBegin(p); }, "OnMoveBegin(self,{12.5,40,0})"},
      {[&] { d->dispaterOnMove(p); }, "OnMove(self,{12.5,40,0})"},
      {[&] { d->dispatcherMoveEnd(p); }, "OnMoveEnd(self,{12.5,40,0})"},
      {[&] { d->dispaterScaleChanged(); }, "OnScaleChanged(self)"},
      {[&] { d->DispaterTouchBegin(p); }, "OnTouchBegin(self,{12.5,40,0})"},
      {[&] { d->DispaterTouchEnd(p); }, "OnTouchEnd(self,{12.5,40,0})"},
      {[&] { d->dispaterTouchUI(p, tap); }, "OnTouchUI(self,{12.5,40,0})"},
      {[&] { d->dispaterTouchUI(p, pan); }, ""},
      {[&] { d->dispaterOnClickDepartmentArea(7); }, "OnClickDepartmentArea(self,7)"},
      {[&] { d->dispaterOnSetMapFinished(-1, 1); }, "OnSetMapFinished(self,-1,1)"},
      {[&] { d->dispaterOnSeaNpc("n7", true); }, "OnSeaNpc(self,\"n7\",true)"},
      {[&] { d->dispaterStopNpc("n8"); }, "StopNpc(self,\"n8\")"},
      {[&] { d->dospaterGameCenterId("u1"); }, "GameCenterIdBack(self,\"u1\")"},
      {[&] { d->SetCurrentSpeed(2.5f); }, "SetCurrentSpeed(self,2.5)"},
      {[&] { d->DispaterRacingEvent(3, d, lua::Value(d), lua::Value(0.5)); },
       "DispaterRacingEvent(self,3,userdata,userdata,0.5)"},
      {[&] { d->DispaterRacingEvent(4, d, lua::Value(1.5), lua::Value(2)); },
       "DispaterRacingEvent(self,4,userdata,1.5,2)"},
  };
  testsupport::StackBalance balance(state);
  for (const auto& c : cases) {
    c.send();
    // Reading after each send ties a stray call to the case that caused it.
    EXPECT_EQ(Log(), c.expected);
  }
  auto speed = d->ConvertRacingSpeed(3);
  ASSERT_TRUE(speed);
  ASSERT_EQ(speed->size(), 2u) << "both results come back unchanged";
  EXPECT_EQ((*speed)[0].AsNumber(), 6);
  EXPECT_EQ((*speed)[1].AsString(), "two");
  EXPECT_EQ(News(), 1) << "bound once, on waking";
  // The map script does not set the behaviour field itself; binding puts the component there.
  EXPECT_TRUE(state.DoString("return Events.behaviour == Tessaro.Util.GetTouchDispacher()", "check")[0].AsBool());
}

// The scripts' side of the dispatcher, every name as the scripts spell it: the
// event name fields, each dispatch, the racing calls and the cached lookup.
TEST_F(TouchDispatcherTest, ScriptsReachEveryMemberOfTheDispatcher) {
  StartScripts();
  LuaTouchDispatcher* d = MakeMap();
  testsupport::StackBalance balance(state);
  // Points are plain Lua tables here, so they are converted on the way in and again on the way out
  // to the handler. Renaming EventNameOnMove after binding redirects the very next dispatch, so
  // the name is read at send time. Setting luaTouch to nil drops the cached dispatcher, and the
  // next lookup must find the same one again.
  auto r = state.DoString(R"lua(
    assert(Tessaro.Util.luaTouch == nil, "nothing cached before the first lookup")
    local d = Tessaro.Util.GetTouchDispacher()
    assert(d ~= nil and Tessaro.Util.luaTouch == d)
    local names = {}
    for _, f in ipairs({ "EventNameForTouch", "EventNameMoveEnd", "EventGetGameCenterId", "EventNameMoveBegin",
                         "EventNameScaleChanged", "EventNameTouchUI", "EventNameOnClickDepartmentArea",
                         "EventNameOnSetMapFinished", "EventNameOnSeaNpc", "EventNameStopNpc",
                         "EventNameOnMove" }) do
      names[#names + 1] = d[f]
    end
    local p = { x = 3, y = 4, z = 0 }
    d:dispatcherTouch(p)
    d:dispaterMoveBegin(p)
    d:dispaterOnMove(p)
    d:dispatcherMoveEnd(p)
    d:dispaterScaleChanged()
    d:DispaterTouchBegin(p)
    d:DispaterTouchEnd(p)
    d:dispaterOnClickDepartmentArea(12)
    d:dispaterOnSetMapFinished(2, 0)
    d:dispaterOnSeaNpc("n1", false)
    d:dispaterStopNpc("n2")
    d:dospaterGameCenterId("u3")
    d:SetCurrentSpeed(1.5)
    d:DispaterRacingEvent(5, d, d, 0.25)
    d:DispaterRacingEvent(6, d, 1, 2)
    local speed = d:ConvertRacingSpeed(4)
    local sent = Log()
    d.EventNameOnMove = "Moved"
    function Events:Moved(pos) self.log[#self.log + 1] = "Moved" end
    d:dispaterOnMove(p)
    local renamed = Log()
    Tessaro.Util.luaTouch = nil
    local cleared = Tessaro.Util.luaTouch == nil
    return table.concat(names, ","), sent, #speed, speed[1], speed[2], renamed, cleared,
           Tessaro.Util.GetTouchDispacher() == d, d.ScriptName
  )lua", "dispatcher");
  ASSERT_EQ(r.size(), 9u);
  EXPECT_EQ(r[0].AsString(),
            "OnTouch,OnMoveEnd,GameCenterIdBack,OnMoveBegin,OnScaleChanged,OnTouchUI,OnClickDepartmentArea,"
            "OnSetMapFinished,OnSeaNpc,StopNpc,OnMove");
  EXPECT_EQ(r[1].AsString(),
            "OnTouch(self,{3,4,0});OnMoveBegin(self,{3,4,0});OnMove(self,{3,4,0});OnMoveEnd(self,{3,4,0});"
            "OnScaleChanged(self);OnTouchBegin(self,{3,4,0});OnTouchEnd(self,{3,4,0});"
            "OnClickDepartmentArea(self,12);OnSetMapFinished(self,2,0);OnSeaNpc(self,\"n1\",false);"
            "StopNpc(self,\"n2\");GameCenterIdBack(self,\"u3\");SetCurrentSpeed(self,1.5);"
            "DispaterRacingEvent(self,5,userdata,userdata,0.25);DispaterRacingEvent(self,6,userdata,1,2)");
  // In Lua the results come back as one table, not as two values: 4 * 2 = 8 first, then "two".
  EXPECT_EQ(r[2].AsNumber(), 2) << "both of the script's results";
  EXPECT_EQ(r[3].AsNumber(), 8);
  EXPECT_EQ(r[4].AsString(), "two");
  EXPECT_EQ(r[5].AsString(), "Moved");
  EXPECT_TRUE(r[6].AsBool());
  EXPECT_TRUE(r[7].AsBool());
  EXPECT_EQ(r[8].AsString(), "Logic.MapEvents");
  EXPECT_EQ(d->EventNameOnMove, "Moved");
}

TEST_F(TouchDispatcherTest, AFailingOrMissingFunctionIsLoggedOrSkippedAndTheSenderGoesOn) {
  StartScripts();
  LuaTouchDispatcher* d = MakeMap();
  // Handlers live in the class and are found through __index, so clearing OnScaleChanged on the
  // instance alone would leave it callable; the metatable's copy has to go too.
  state.DoString(R"(
    function Events:OnMove() error("no room to move") end
    function Events:ConvertRacingSpeed() error("bad speed") end
    Events.OnScaleChanged = nil
    getmetatable(Events).OnScaleChanged = nil)",
                 "break");
  engine::LogCapture capture;
  d->dispaterMoveBegin({1, 2, 0});
  EXPECT_NO_THROW(d->dispaterOnMove({3, 4, 0}));
  EXPECT_FALSE(d->ConvertRacingSpeed(5)) << "a failed conversion gives none";
  d->dispaterScaleChanged();
  d->dispatcherMoveEnd({5, 6, 0});
  // The events on either side of the failures both arrived, so a script error leaves the binding
  // usable.
  EXPECT_EQ(Log(), "OnMoveBegin(self,{1,2,0});OnMoveEnd(self,{5,6,0})");
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "'OnMove' failed"));
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "no room to move"));
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "'ConvertRacingSpeed' failed"));
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u) << "a missing function is no error";
}

TEST_F(TouchDispatcherTest, ADispatcherThatWokeBeforeTheStateBindsOnItsFirstEvent) {
  LuaTouchDispatcher* d = MakeMap();
  d->dispaterOnSetMapFinished(0, 0);  // no state yet: dropped
  EXPECT_EQ(News(), 0);
  StartScripts();
  // The first event after the host appears both binds the script and is delivered. The earlier (0,
  // 0) is not replayed, as the log below shows.
  d->dispaterOnSetMapFinished(-1, 1);
  d->dispatcherTouch({1, 1, 0});
  EXPECT_EQ(News(), 1);
  EXPECT_EQ(Log(), "OnSetMapFinished(self,-1,1);OnTouch(self,{1,1,0})");
}

// A scene that names no script: the scripts name it themselves, and the next event
// binds it (the missing name is logged once, not at every event).
TEST_F(TouchDispatcherTest, AScriptNameTheScriptsSetLaterIsBoundOnTheNextEvent) {
  StartScripts();
  auto* map = engine.CreateSceneObject("mapMgr");
  // Capturing starts before the component is added, so an error logged on waking counts towards
  // the single one expected. The object is active, so it wakes with no script name.
  engine::LogCapture capture;
  auto* d = map->AddComponent<LuaTouchDispatcher>();
  d->dispatcherTouch({1, 1, 0});
  d->dispatcherTouch({2, 2, 0});
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(News(), 0);
  state.DoString(R"(Tessaro.Util.GetTouchDispacher().ScriptName = "Logic.MapEvents")", "name");
  d->dispatcherTouch({3, 3, 0});
  EXPECT_EQ(News(), 1);
  EXPECT_EQ(Log(), "OnTouch(self,{3,3,0})");
}

TEST_F(TouchDispatcherTest, TheLookupIsCachedWeaklyAndRefilledAfterTheDispatcherIsDestroyed) {
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), nullptr) << "no map object";
  // An empty result must not be remembered, or the dispatcher made next would go unfound.
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), nullptr);
  LuaTouchDispatcher* first = MakeMap();
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), first);
  // Under the new name a fresh lookup would miss, so an answer here has to come from the cache.
  first->sceneObject()->setName("renamed");
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), first) << "the cached one, without a lookup";
  engine.Destroy(first->sceneObject());
  engine.Tick(0.016f);
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), nullptr) << "a destroyed dispatcher reads as none";
  LuaTouchDispatcher* second = MakeMap();
  EXPECT_EQ(LuaTouchDispatcher::GetTouchDispacher(), second);
}

TEST_F(TouchDispatcherTest, ItsUsersFindItOnTheMapObjectAndReachTheScripts) {
  StartScripts();
  LuaTouchDispatcher* d = MakeMap();
  auto* sea = world::FindSeaEventTarget();
  ASSERT_NE(sea, nullptr);
  sea->dispaterOnSeaNpc("isle3", false);
  auto* racing = Tessaro::RacingLinks::Dispatcher();
  // The cast gives the address of the base part, which is what Dispatcher returns.
  ASSERT_EQ(racing, static_cast<Tessaro::RacingDispatcher*>(d));
  racing->DispaterRacingEvent(1, nullptr, lua::Value(2.0), lua::Value(3.0));
  // The manager keeps state between tests, so it is reset before use and again afterwards.
  Tessaro::GameCenterManager::ResetForTests();
  auto social = device::SocialServiceStandIn::Install();
  social->player = {false, "Alice", "player-9", true};
  Tessaro::GameCenterManager::Binding();  // a successful sign-in hands the id on
  Tessaro::GameCenterManager::ResetForTests();
  device::SocialService::Install(nullptr);
  EXPECT_EQ(Log(), "OnSeaNpc(self,\"isle3\",false);DispaterRacingEvent(self,1,nil,2,3);GameCenterIdBack(self,\"player-9\")");
  ASSERT_TRUE(racing->ConvertRacingSpeed(1));
}

TEST_F(TouchDispatcherTest, ATouchOnTheUiIsWithheldFromTheRecognizersAndRaisedForEachTapRecognizer) {
  StartScripts();
  MakeMap();
  // Touches with x below 100 count as on the UI: 50 is, 300 is not.
  engine.input().SetUiHitTest([](engine::Vector2 p) { return p.x < 100; });
  auto tap = std::make_shared<engine::TapGestureRecognizer>();
  auto pan = std::make_shared<engine::PanGestureRecognizer>();
  auto secondTap = std::make_shared<engine::TapGestureRecognizer>();
  int taps = 0;
  // Counts completed taps of the first recognizer alone, so one tap off the UI adds 1 although a
  // second tap recognizer is registered.
  tap->stateUpdated = [&](engine::GestureRecognizer& r) {
    if (r.state() == engine::GestureRecognizerState::Ended) ++taps;
  };
  engine.gestures().Add(tap);
  engine.gestures().Add(pan);
  engine.gestures().Add(secondTap);

  engine.input().TouchDown(0, {50, 60});
  engine.Tick(0.016f);
  EXPECT_TRUE(tap->trackedTouches().empty());
  EXPECT_TRUE(pan->trackedTouches().empty());
  engine.input().TouchUp(0, {50, 60});
  engine.Tick(0.016f);
  EXPECT_EQ(taps, 0) << "the UI touch gave the tap nothing";
  // Two tap recognizers give two calls for the one touch, and the pan recognizer adds none. Down
  // and up together do not double them.
  EXPECT_EQ(Log(), "OnTouchUI(self,{50,60,0});OnTouchUI(self,{50,60,0})") << "once per tap recognizer";

  engine.input().TouchDown(1, {300, 60});
  engine.Tick(0.016f);
  engine.input().TouchUp(1, {300, 60});
  engine.Tick(0.016f);
  EXPECT_EQ(taps, 1) << "a touch off the UI reaches the recognizers";
  EXPECT_EQ(Log(), "");
}

}  // namespace
