// The game manager: waking, the second half of the start, application events,
// destruction and the scripts' registries.

#include <gtest/gtest.h>

#include "framework/GameManager.h"
#include "framework/LuaHelper.h"
#include "framework/LuaLoader.h"
#include "net/Event.h"
#include "net/EventTarget.h"
#include "platform/engine/Log.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogLevel;

// Hears "onResourceInitFinish" on the inbound bus, as the socket host does.
class InitListener : public Pello::EventTarget {
 public:
  explicit InitListener(std::function<void()> heard) : heard_(std::move(heard)) {}
  Pello::EventHandler ResolveEventOperation(std::string_view) override {
    return [this](const Pello::EventArgs& args) {
      EXPECT_TRUE(args.empty());
      heard_();
    };
  }
  std::string EventTargetText() const override { return "InitListener"; }

 private:
  std::function<void()> heard_;
};

class GameManagerTest : public testsupport::LuaHostTest {
 protected:
  // The whole road: the patcher hands over at once, "Main.lua" counts its runs and
  // records the application events.
  void ContentWithMain() {
    UpdateBundles(kRecorder + R"(
      record('patcher runs')
      function Main(lang)
        record('patcher Main ' .. lang)
        Tessaro.LuaHelper.GetGameManager():OnResourceInited()
        record('handed over')
      end)");
    ScriptBundle("lua/lua", {{"Main.lua", kRecorder + R"(
      mainRuns = (mainRuns or 0) + 1
      record('Main.lua runs')
      function Main(...) record('Main ' .. select('#', ...)) end
      function OnApplicationFocus(...) record('focus ' .. type(...) .. ' ' .. tostring(...) .. ' ' .. select('#', ...)) end
      function OnApplicationPause(...) record('pause ' .. type(...) .. ' ' .. tostring(...)) end
      function OnApplicationQuit(...) record('quit ' .. select('#', ...)) end)"}});
    Manifest({"lua/lua", "lua/lua_update"});
  }
  void StartToInitialized() {
    listener = std::make_unique<InitListener>([this] { calls.push_back("onResourceInitFinish"); });
    Pello::Event::registerIn("onResourceInitFinish", *listener, "OnResourceInitFinish");
    StartHost();
    ASSERT_TRUE(TickUntil([] { return Tessaro::GameManager::initialize; }));
  }
  std::unique_ptr<InitListener> listener;
  std::vector<std::string> calls;  // host-side events
};

TEST_F(GameManagerTest, WakingKeepsTheHostAndLeavesScreenAndFrameRateToTheEngine) {
  auto* host = Engine().CreateSceneObject("GameManager");
  AppFacade::Instance().StartUp();
  EXPECT_TRUE(host->keepAcrossSceneLoads());
  EXPECT_EQ(Engine().application().sleepTimeout(), engine::kSleepTimeoutNeverSleep);
  EXPECT_EQ(Engine().application().targetFrameRate(), -1);
  EXPECT_NE(Game(), nullptr);
  EXPECT_TRUE(Lua()->hasState()) << "the state is created inside the game manager's waking";
  // The managers it drives, through the typed accessors of its base.
  EXPECT_EQ(Game()->LuaManager(), Lua());
  EXPECT_NE(Game()->ResManager(), nullptr);
  EXPECT_NE(Game()->ThreadManager(), nullptr);
}

TEST_F(GameManagerTest, TheWholeRoadAsTheScriptsAndTheBusSeeIt) {
  ContentWithMain();
  engine::LogCapture log;
  StartToInitialized();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"patcher runs", "patcher Main en", "handed over", "Main.lua runs",
                                               "Main 0"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Initialize OK!!!"));
  EXPECT_EQ(calls, std::vector<std::string>{"onResourceInitFinish"});
  // Every script bundle of the manifest is registered again.
  EXPECT_NE(Lua()->loader->FindBundle("lua"), nullptr);
  EXPECT_NE(Lua()->loader->FindBundle("lua_update"), nullptr);
  EXPECT_EQ(Lua()->loader->FindBundle("lua_info"), nullptr);
  EXPECT_TRUE(Lua()->loop);
}

TEST_F(GameManagerTest, ApplicationEventsReachMainLuaOnlyOnceInitialised) {
  ContentWithMain();
  UpdateBundles(kRecorder + "function Main() record('patcher Main') end");  // no hand-over yet
  StartHost();
  ASSERT_TRUE(TickUntil([this] { return static_cast<bool>(Lua()->loop); }));
  Engine().SendApplicationFocus(false);
  Engine().SendApplicationPause(true);
  EXPECT_EQ(Calls(), std::vector<std::string>{"patcher Main"});
  EXPECT_TRUE(Run("return mainRuns")[0].isNil());

  Game()->OnResourceInited();
  ASSERT_TRUE(TickUntil([] { return Tessaro::GameManager::initialize; }));
  Run("calls = {}");
  Engine().SendApplicationFocus(false);
  Engine().SendApplicationFocus(true);
  Engine().SendApplicationPause(true);
  Engine().SendApplicationPause(false);
  Engine().SendApplicationQuit();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Main.lua runs", "focus number 0 1", "Main.lua runs",
                                               "focus number 1 1", "Main.lua runs", "pause number 1",
                                               "Main.lua runs", "pause number 0", "Main.lua runs", "quit 0"}));
  EXPECT_EQ(Run("return mainRuns")[0].AsNumber(), 6);
}

TEST_F(GameManagerTest, DestroyingTheHostClosesTheStateAndSaysSo) {
  ContentWithMain();
  StartToInitialized();
  auto* lua = Lua();
  engine::LogCapture log;
  Engine().Destroy(lua->sceneObject());
  Tick();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~GameManager was destroyed"));
  EXPECT_TRUE(Tessaro::LuaHelper::GetLuaManager() == nullptr);
}

TEST_F(GameManagerTest, ClosedByTheGameManagerWhileTheLuaManagerLives) {
  StartedHost();
  auto* lua = Lua();
  engine::LogCapture log;
  Game()->OnDestroy();
  EXPECT_FALSE(lua->hasState());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~GameManager was destroyed"));
}

TEST_F(GameManagerTest, RegistriesAndTheScreenCapture) {
  StartedHost();
  auto& state = State();
  auto result = Run(R"(
    local G = Tessaro.GameManager
    G.AddRes(7, 'car', 'Model/car@Car')
    local ok, err = pcall(G.AddRes, 7, 'other', 'x')
    G.AddMask(3, '面具', 'mask', 'ui/mask@m')
    local okMask = pcall(G.AddMask, 70000, 'a', 'b', 'c')
    local dic = Tessaro.LuaHelper.GetGameManager():GetResDic()
    return ok, tostring(err):match('id 7 is taken'), dic[7].Name, dic[7].Path, okMask, G.MaskConfigs[3].cn_name)");
  EXPECT_FALSE(result[0].AsBool());
  EXPECT_EQ(result[1].AsString(), "id 7 is taken");
  EXPECT_EQ(result[2].AsString(), "car");
  EXPECT_EQ(result[3].AsString(), "Model/car@Car");
  EXPECT_FALSE(result[4].AsBool()) << "a mask id is a 16-bit number";
  EXPECT_EQ(result[5].AsString(), "面具");
  EXPECT_EQ(Tessaro::GameManager::resDic.at(7).Name, "car");

  // The maps are replaced whole; nil is refused.
  auto replaced = Run(R"(
    Tessaro.GameManager.resDic = {[9] = Tessaro.ObjRes.New('n', 'p')}
    local ok = pcall(function() Tessaro.GameManager.resDic = nil end)
    return ok)");
  EXPECT_FALSE(replaced[0].AsBool());
  ASSERT_EQ(Tessaro::GameManager::resDic.size(), 1u);
  EXPECT_EQ(Tessaro::GameManager::resDic.at(9).Path, "p");

  engine::LogCapture log;
  EXPECT_STACK_BALANCED(state, Run("Tessaro.LuaHelper.GetGameManager():CaptureScreen()"));
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "截屏"));
}

}  // namespace
