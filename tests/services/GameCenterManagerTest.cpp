#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device/SocialService.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "services/LuaBindings.h"
#include "services/gamecenter/GameCenterIdTarget.h"
#include "services/gamecenter/GameCenterManager.h"
#include "tests/framework/HostFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Tessaro::GameCenterManager;

// Stands in for the map's touch dispatcher: records the ids it is handed.
class LuaTouchDispatcherStandIn : public engine::Component, public Tessaro::GameCenterIdTarget {
 public:
  std::string_view className() const override { return "Tessaro.LuaTouchDispatcher"; }
  // Copies the id, since a string_view need not outlive the call.
  void dospaterGameCenterId(std::string_view id) override { ids.emplace_back(id); }
  std::vector<std::string> ids;
};

class GameCenterManagerTest : public testsupport::HostTest {
 protected:
  GameCenterManagerTest() {
    // The manager is shared by the whole process; without a reset, a sign-in from one test would
    // carry over into the next.
    GameCenterManager::ResetForTests();
    service = device::SocialServiceStandIn::Install();
  }
  ~GameCenterManagerTest() override {
    GameCenterManager::ResetForTests();
    device::SocialService::Install(nullptr);
  }
  // The component belongs to its scene object, so the pointer must not be used once that object is
  // destroyed.
  LuaTouchDispatcherStandIn* MakeMap() {
    return Engine().CreateSceneObject("mapMgr")->AddComponent<LuaTouchDispatcherStandIn>();
  }

  std::shared_ptr<device::SocialServiceStandIn> service;
  LogCapture log;
};

TEST_F(GameCenterManagerTest, OneInstanceAlsoForConcurrentFirstRequests) {
  GameCenterManager* seen[4] = {};
  std::vector<std::thread> threads;
  // Each thread writes only its own slot and is joined before the slots are read, so no lock is
  // needed.
  for (auto& slot : seen) threads.emplace_back([&slot] { slot = GameCenterManager::GetInstance(); });
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, GameCenterManager::GetInstance());
}

TEST_F(GameCenterManagerTest, BeforeSignInTheReportsAndScreensDoNothing) {
  auto* center = GameCenterManager::GetInstance();
  center->ReportScore("lb", 5);
  center->ReportProgress("ach", 0.5);
  center->ShowAchievements();
  center->ShowLeaderboard();
  // Calls made before sign-in are dropped silently: neither the service nor the log sees them.
  EXPECT_TRUE(service->calls.empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GameCenterManagerTest, ASignInHandsTheIdToTheMapsDispatcherAndLogsNoPersonalData) {
  service->player = {false, "Alice", "G:123", true};
  // The map must exist before Binding, because the id is delivered during the sign-in.
  auto* dispatcher = MakeMap();
  GameCenterManager::Binding();
  EXPECT_EQ(dispatcher->ids, std::vector<std::string>{"G:123"});
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Authentication successful"));
  // Goes through the whole log, so a personal detail in any message fails the test, not just one
  // in the success line.
  for (const auto& entry : log.Entries()) {
    for (const char* personal : {"Alice", "G:123", "Underage"}) EXPECT_EQ(entry.text.find(personal), std::string::npos) << entry.text;
  }
}

TEST_F(GameCenterManagerTest, AFailedSignInOnlyLogs) {
  service->signInSucceeds = false;
  auto* dispatcher = MakeMap();
  GameCenterManager::Binding();
  EXPECT_TRUE(dispatcher->ids.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Authentication failed"));
  GameCenterManager::GetInstance()->ReportScore("lb", 5);
  // The score sent after the failed sign-in is missing here, so a failure leaves the manager
  // signed out.
  EXPECT_EQ(service->calls, std::vector<std::string>{"Authenticate"});
}

TEST_F(GameCenterManagerTest, ASignInBeforeTheMapPassesNoIdAndAReplacedDispatcherIsFoundAgain) {
  GameCenterManager::Binding();  // no map yet
  auto* first = MakeMap();
  GameCenterManager::Binding();
  // One id, not two: the sign-in made without a map was not saved up for later delivery.
  EXPECT_EQ(first->ids.size(), 1u);

  Engine().Destroy(first->sceneObject());
  // The tick lets the destruction take effect before the new map is made. A manager that held on
  // to the first dispatcher would now point at a dead object.
  Engine().Tick(0.02f);
  auto* second = MakeMap();
  GameCenterManager::Binding();
  EXPECT_EQ(second->ids, std::vector<std::string>{"player-1"});
}

TEST_F(GameCenterManagerTest, SignedInReportsAndScreensReachTheServiceAndTheirAnswersAreLogged) {
  GameCenterManager::Binding();
  log.Clear();
  auto* center = GameCenterManager::GetInstance();
  center->ReportProgress("ach", 0.5);
  // Switched between the two reports, so progress is answered with True and the score with False,
  // and each must be logged with its own result.
  service->reportsSucceed = false;
  center->ReportScore("lb", 7);
  center->ShowAchievements();
  center->ShowLeaderboard();
  EXPECT_EQ(service->calls, (std::vector<std::string>{"Authenticate", "ReportProgress ach 0.5", "ReportScore lb 7",
                                                       "ShowAchievementsUI", "ShowLeaderboardUI"}));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "*** HandleProgressReported: success = True"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "*** HandleScoreReported: success = False"));
}

TEST_F(GameCenterManagerTest, ScriptsReachTheOneInstance) {
  lua::State state;
  lua::BindEngine(state);
  Tessaro::BindServices(state);
  MakeMap();
  auto results = state.DoString(R"(
    local gc = Tessaro.GameCenterManager.GetInstance()
    Tessaro.GameCenterManager.Binding()
    gc:ReportScore("lb", 9)
    gc:HandleScoreReported(true)
    return gc == Tessaro.GameCenterManager.GetInstance()
  )", "test");
  ASSERT_EQ(results.size(), 1u);
  // Lua obtained the instance through two separate calls, and both values must compare equal.
  EXPECT_TRUE(results[0].AsBool());
  // Index 0 is the Authenticate call made by Binding.
  EXPECT_EQ(service->calls.at(1), "ReportScore lb 9");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "*** HandleScoreReported: success = True"));
  // Running the script must leave the Lua stack balanced, with its result already taken off.
  EXPECT_EQ(lua_gettop(state.raw()), 0);
  state.Close();
}

}  // namespace
