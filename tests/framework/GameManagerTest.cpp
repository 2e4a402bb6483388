// The game manager: waking, the second half of the start, application events,
// destruction and the scripts' registries.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Controller.h"
#include "core/IView.h"
#include "framework/managers/ThreadManager.h"

#include "framework/startup/GameManager.h"
#include "framework/scripthost/LuaHelper.h"
#include "framework/scripthost/LuaLoader.h"
#include "net/Event.h"
#include "net/EventTarget.h"
#include "resources/ResourceManager.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/LoopbackHttp.h"
#include "tests/framework/LuaHostFixture.h"

namespace Tessaro {
// The private helpers, reached as the host would reach them.
struct GameManagerInternals {
  // Each helper forwards to the private member of the same name, which works only while
  // GameManager declares this struct a friend.
  static void BeginDownload(GameManager& g, std::string url, std::string file) { g.BeginDownload(url, file); }
  static void OnThreadCompleted(GameManager& g, const NotiData& data) { g.OnThreadCompleted(data); }
  static bool IsDownOK(const GameManager& g, std::string_view file) { return g.IsDownOK(file); }
  static void OnUpdateFailed(GameManager& g, std::string_view file) { g.OnUpdateFailed(file); }
  // The path is taken by value and moved on, so the routine does not depend on a caller's variable
  // in later frames.
  static engine::Routine CaptureScreenFinish(GameManager& g, std::filesystem::path gallery) {
    return g.CaptureScreenFinish(std::move(gallery));
  }
};
}  // namespace Tessaro

namespace {

using engine::LogLevel;
using Tessaro::GameManagerInternals;

// Hears "onResourceInitFinish" on the inbound bus, as the socket host does.
class InitListener : public Pello::EventTarget {
 public:
  explicit InitListener(std::function<void()> heard) : heard_(std::move(heard)) {}
  // The operation name is ignored, so every registration on this listener leads to the same
  // handler. The handler captures this, so the listener must live as long as it can be called.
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
    // The recorder code is put in front of both scripts because both call record().
    UpdateBundles(kRecorder + R"(
      record('patcher runs')
      function Main(lang)
        record('patcher Main ' .. lang)
        Tessaro.LuaHelper.GetGameManager():OnResourceInited()
        record('handed over')
      end)");
    // The counter is created only when it is nil, so running the file again adds to it instead of
    // starting over. The handlers log the type and number of their arguments, because focus and
    // pause have to arrive as the numbers 0 and 1, not as booleans.
    ScriptBundle("lua/lua", {{"Main.lua", kRecorder + R"(
      mainRuns = (mainRuns or 0) + 1
      record('Main.lua runs')
      function Main(...) record('Main ' .. select('#', ...)) end
      function OnApplicationFocus(...) record('focus ' .. type(...) .. ' ' .. tostring(...) .. ' ' .. select('#', ...)) end
      function OnApplicationPause(...) record('pause ' .. type(...) .. ' ' .. tostring(...)) end
      function OnApplicationQuit(...) record('quit ' .. select('#', ...)) end)"}});
    Manifest({"lua/lua", "lua/lua_update"});
  }
  // The listener is registered before the host starts, or the event sent during the start would be
  // missed. A failed ASSERT here leaves just this helper, and the calling test goes on.
  void StartToInitialized() {
    listener = std::make_unique<InitListener>([this] { calls.push_back("onResourceInitFinish"); });
    Pello::Event::registerIn("onResourceInitFinish", *listener, "OnResourceInitFinish");
    StartHost();
    ASSERT_TRUE(TickUntil([] { return Tessaro::GameManager::initialize; }));
  }
  // The bus is given the object itself, not a copy, so the fixture keeps it alive after the helper
  // returns.
  std::unique_ptr<InitListener> listener;
  std::vector<std::string> calls;  // host-side events
};

TEST_F(GameManagerTest, WakingKeepsTheHostAndLeavesScreenAndFrameRateToTheEngine) {
  auto* host = Engine().CreateSceneObject("GameManager");
  AppFacade::Instance().StartUp();
  EXPECT_TRUE(host->keepAcrossSceneLoads());
  EXPECT_EQ(Engine().application().sleepTimeout(), engine::kSleepTimeoutNeverSleep);
  // Waking requests no frame rate of its own; -1 leaves the rate to the platform.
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
  // "handed over" comes before "Main.lua runs", so OnResourceInited returns to the patcher first
  // and the rest of the start happens later, not inside that call. The patcher's Main is given the
  // language, while the one in Main.lua gets no arguments.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"patcher runs", "patcher Main en", "handed over", "Main.lua runs",
                                               "Main 0"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Initialize OK!!!"));
  EXPECT_EQ(calls, std::vector<std::string>{"onResourceInitFinish"});
  // Every script bundle of the manifest is registered again.
  EXPECT_NE(Lua()->loader->FindBundle("lua"), nullptr);
  // The manifest lists the bundles with their folder, but they are looked up without it. The name
  // lua_info is not in the manifest and must stay absent.
  EXPECT_NE(Lua()->loader->FindBundle("lua_update"), nullptr);
  EXPECT_EQ(Lua()->loader->FindBundle("lua_info"), nullptr);
  EXPECT_TRUE(Lua()->loop);
}

TEST_F(GameManagerTest, ApplicationEventsReachMainLuaOnlyOnceInitialised) {
  ContentWithMain();
  // Replaces the patcher script written by ContentWithMain. This one never calls OnResourceInited,
  // so the start stops halfway until the test makes that call itself.
  UpdateBundles(kRecorder + "function Main() record('patcher Main') end");  // no hand-over yet
  StartHost();
  ASSERT_TRUE(TickUntil([this] { return static_cast<bool>(Lua()->loop); }));
  // The patcher has run by now, but initialize is still false, so both events must be dropped. The
  // nil in mainRuns shows that they did not load Main.lua either.
  Engine().SendApplicationFocus(false);
  Engine().SendApplicationPause(true);
  EXPECT_EQ(Calls(), std::vector<std::string>{"patcher Main"});
  EXPECT_TRUE(Run("return mainRuns")[0].isNil());

  Game()->OnResourceInited();
  ASSERT_TRUE(TickUntil([] { return Tessaro::GameManager::initialize; }));
  // Clears the records of the start so that the comparison below holds just the application
  // events. The run counter is a separate global and keeps its value.
  Run("calls = {}");
  Engine().SendApplicationFocus(false);
  Engine().SendApplicationFocus(true);
  Engine().SendApplicationPause(true);
  Engine().SendApplicationPause(false);
  Engine().SendApplicationQuit();
  // Main.lua is run again before each handler, but its Main function is not called again. Quit is
  // the one event that passes no argument.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Main.lua runs", "focus number 0 1", "Main.lua runs",
                                               "focus number 1 1", "Main.lua runs", "pause number 1",
                                               "Main.lua runs", "pause number 0", "Main.lua runs", "quit 0"}));
  // One run from the start plus one for each of the five events.
  EXPECT_EQ(Run("return mainRuns")[0].AsNumber(), 6);
}

TEST_F(GameManagerTest, DestroyingTheHostClosesTheStateAndSaysSo) {
  ContentWithMain();
  StartToInitialized();
  auto* lua = Lua();
  engine::LogCapture log;
  // The Lua manager and the game manager sit on the same scene object, so destroying it takes both
  // down. The script helper must then give null, not a stale manager.
  Engine().Destroy(lua->sceneObject());
  Tick();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~GameManager was destroyed"));
  EXPECT_TRUE(Tessaro::LuaHelper::GetLuaManager() == nullptr);
}

// The network manager's unload reaches the scripts first; a script error there still
// lets the state close.
TEST_F(GameManagerTest, DestructionUnloadsTheNetworkScriptsThenClosesTheState) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "Network.Unload fails" : "Network.Unload works");
    // Each round starts from nothing: the old engine goes first, then the host's global state is
    // reset, and only then is a new engine built.
    engine.reset();
    testsupport::ResetHost();
    MakeEngine(Info());
    ContentWithMain();
    StartToInitialized();
    // The error is raised after the log line, so both rounds leave proof that Unload was reached.
    Run(std::string("Network = {Unload = function() print_log('Network.Unload') ") + (fails ? "error('broken') " : "") +
        "end}");
    auto* lua = Lua();
    // This handle is kept past the closing of the state. The call at the end must throw
    // StateClosed, also in the round where Unload fails.
    auto held = lua->state().GetFunction("print_log");
    ASSERT_TRUE(held);
    engine::LogCapture log;
    Engine().Destroy(lua->sceneObject());
    Tick();
    // Keeps only the three texts whose order matters. Cutting them to 40 characters drops the
    // varying error detail, so the failure entry ends in the middle of a word at "unloa".
    std::vector<std::string> order;
    for (const auto& entry : log.Entries())
      if (entry.text == "Network.Unload" || entry.text == "~GameManager was destroyed" ||
          entry.text.starts_with("GameManager: the network manager's unload failed"))
        order.push_back(entry.text.substr(0, 40));
    if (fails)
      EXPECT_EQ(order, (std::vector<std::string>{"Network.Unload", "GameManager: the network manager's unloa",
                                                 "~GameManager was destroyed"}));
    else
      EXPECT_EQ(order, (std::vector<std::string>{"Network.Unload", "~GameManager was destroyed"}));
    EXPECT_THROW(held->Call<void>(std::string("after")), lua::StateClosed) << "the state is closed";
  }
}

TEST_F(GameManagerTest, ClosedByTheGameManagerWhileTheLuaManagerLives) {
  StartedHost();
  auto* lua = Lua();
  engine::LogCapture log;
  // Called directly instead of destroying the host, so the Lua manager is still there to be asked
  // whether it has a state.
  Game()->OnDestroy();
  EXPECT_FALSE(lua->hasState());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "~GameManager was destroyed"));
}

TEST_F(GameManagerTest, RegistriesAndTheScreenCapture) {
  StartedHost();
  auto& state = State();
  // Id 7 is added twice, and the second attempt must raise an error without touching the first
  // entry. 70000 is above 65535, the largest 16-bit number, so AddMask must refuse it; cut to 16
  // bits it would silently become 4464.
  auto result = Run(R"(
    local G = Tessaro.GameManager
    G.AddRes(7, 'car', 'Model/car@Car')
    local ok, err = pcall(G.AddRes, 7, 'other', 'x')
    G.AddMask(3, '面具', 'mask', 'ui/mask@m')
    local okMask = pcall(G.AddMask, 70000, 'a', 'b', 'c')
    local dic = Tessaro.LuaHelper.GetGameManager():GetResDic()
    return ok, tostring(err):match('id 7 is taken'), dic[7].Name, dic[7].Path, okMask, G.MaskConfigs[3].cn_name)");
  EXPECT_FALSE(result[0].AsBool());
  // The script's match returns just the matching part, so other text around it in the error does
  // not matter.
  EXPECT_EQ(result[1].AsString(), "id 7 is taken");
  EXPECT_EQ(result[2].AsString(), "car");
  EXPECT_EQ(result[3].AsString(), "Model/car@Car");
  EXPECT_FALSE(result[4].AsBool()) << "a mask id is a 16-bit number";
  EXPECT_EQ(result[5].AsString(), "面具");
  // Entries added by scripts land in the static C++ map itself, not in a copy on the script side.
  EXPECT_EQ(Tessaro::GameManager::resDic.at(7).Name, "car");

  // The maps are replaced whole; nil is refused.
  auto replaced = Run(R"(
    Tessaro.GameManager.resDic = {[9] = Tessaro.ObjRes.New('n', 'p')}
    local ok = pcall(function() Tessaro.GameManager.resDic = nil end)
    return ok)");
  EXPECT_FALSE(replaced[0].AsBool());
  // Assigning a table discards the earlier entries, so 7 is gone and only 9 is left. The refused
  // nil assignment did not empty the map.
  ASSERT_EQ(Tessaro::GameManager::resDic.size(), 1u);
  EXPECT_EQ(Tessaro::GameManager::resDic.at(9).Path, "p");

  engine::LogCapture log;
  EXPECT_STACK_BALANCED(state, Run("Tessaro.LuaHelper.GetGameManager():CaptureScreen()"));
  // A count of one also rules out any warning or error beside the screenshot notice.
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "截屏"));
}

// Hears facade messages by name and keeps their text bodies.
struct MessageLog : IView {
  std::vector<std::string> seen;
  void OnMessage(IMessage& message) override {
    // The pointer form of any_cast gives null when the body is not a string, so such a message is
    // recorded with a dash instead of throwing.
    auto* body = std::any_cast<std::string>(&message.Body());
    seen.push_back(message.Name() + " " + (body ? *body : "-"));
  }
};

TEST_F(GameManagerTest, DownloadBookkeepingHearsTheWorkerAndFailuresGoOutAsAMessage) {
  testsupport::LoopbackHttp http([](httplib::Server& s) {
    s.Get("/a.bin", [](const httplib::Request&, httplib::Response& res) { res.set_content("abc", "text/plain"); });
  });
  StartedHost();
  auto& game = *Game();
  GameManagerInternals::BeginDownload(game, http.Url("/a.bin"), "dl/a.bin");
  // BeginDownload returns before the file has arrived, so the result is polled. The key is the
  // file name passed in, not the URL, and the same name decides the place under the persistent
  // folder.
  ASSERT_TRUE(WaitUntil([&] { return GameManagerInternals::IsDownOK(game, "dl/a.bin"); }));
  EXPECT_EQ(testsupport::ReadFile(dir.path() / "persistent/dl/a.bin"), "abc");

  GameManagerInternals::OnThreadCompleted(game, NotiData("UpdateExtract", std::any(std::string("x"))));
  EXPECT_FALSE(GameManagerInternals::IsDownOK(game, "x")) << "only download notices are recorded";
  // The same body is sent under another notice name, which shows that the name alone decides
  // whether it is recorded. No real download stands behind it.
  GameManagerInternals::OnThreadCompleted(game, NotiData("UpdateDownload", std::any(std::string("x"))));
  EXPECT_TRUE(GameManagerInternals::IsDownOK(game, "x"));
  EXPECT_FALSE(GameManagerInternals::IsDownOK(game, "y"));

  MessageLog messages;
  Controller::Instance().RegisterViewCommand(&messages, {"UpdateMessage"});
  GameManagerInternals::OnUpdateFailed(game, "lua.zip");
  // The log is a local that the controller knows by pointer, so it has to be unregistered before
  // the test ends.
  Controller::Instance().RemoveViewCommand(&messages, {"UpdateMessage"});
  EXPECT_EQ(messages.seen, (std::vector<std::string>{"UpdateMessage 更新失败!>lua.zip"}));
}

TEST_F(GameManagerTest, TheScreenshotReachesTheGalleryOnAndroidOnly) {
  for (auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
    const bool android = platform == engine::RuntimePlatform::Android;
    SCOPED_TRACE(android ? "Android" : "Linux");
    engine.reset();
    testsupport::ResetHost();
    MakeEngine(Info(platform));
    StartedHost();
    // The temporary directory outlives both rounds, so each platform gets a folder of its own and
    // the existence check cannot see the other round's result.
    const auto gallery = dir.path() / (android ? "gallery-android" : "gallery-linux");
    auto routine = Game()->StartRoutine(GameManagerInternals::CaptureScreenFinish(*Game(), gallery));
    // No screenshot exists yet, so the routine has to keep waiting over these frames instead of
    // finishing early.
    Tick(3);
    EXPECT_TRUE(routine.running()) << "it waits for the screenshot";
    dir.Write("persistent/Screenshot.png", "png bytes");
    Tick(2);
    EXPECT_FALSE(routine.running());
    // Removed so that the routine of the next round has to wait for a file again; resetting the
    // engine does not empty the directory.
    std::filesystem::remove(dir.path() / "persistent/Screenshot.png");
    // Elsewhere than on Android the routine ends without even creating the folder.
    ASSERT_EQ(std::filesystem::exists(gallery), android);
    if (!android) continue;
    std::vector<std::filesystem::path> copies(std::filesystem::directory_iterator(gallery), {});
    ASSERT_EQ(copies.size(), 1u);
    // The hour field accepts just 01 to 12, a 12-hour clock. After the two digits of the seconds
    // comes, with no separator, a number of one to five digits without a leading zero: 09_07_42137
    // reads as 09, 07, 42 and 137.
    EXPECT_THAT(copies[0].filename().string(),
                testing::MatchesRegex(R"([0-9]{4}_[0-9]{2}_[0-9]{2}_(0[1-9]|1[0-2])_[0-9]{2}_[0-9]{2}[1-9][0-9]{0,4}\.png)"))
        << copies[0];
    EXPECT_EQ(testsupport::ReadFile(copies[0]), "png bytes");
  }
}

}  // namespace
