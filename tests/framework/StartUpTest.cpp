/*
 * Checks how the application starts: which managers are created, in which order and on which
 * object, and that this happens only once. StartUp runs the START_UP command, which goes through
 * the manager table and adds each entry to the scene object "GameManager". The command is removed
 * as it is used, so a second call changes nothing, even after a failure. The last two tests reach
 * the same path through the Main component on its first frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/startup/AppFacade.h"
#include "framework/startup/Main.h"
#include "core/ManagerName.h"
#include "core/NotiConst.h"
#include "framework/startup/StartUpCommand.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "tests/framework/HostFixture.h"

namespace {

// The fixed order of the managers; the start-up table may hold fewer, never another order.
constexpr std::array<std::string_view, 11> kOrder{
    "SDKManager",   "LuaManager",      "PanelManager",  "SoundManager",     "TimeManager",      "NetworkManager",
    "ResourceManager", "ThreadManager", "GameManager", "ObjectPoolManager", "GoogleTranslation",
};

// Reads the names from the table that the start-up itself uses, so the tests follow when an entry
// is added or removed.
std::vector<std::string_view> TableNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : StartUpCommand::Managers()) names.push_back(entry.name);
  return names;
}

class StartUpTest : public testsupport::HostTest {};

TEST_F(StartUpTest, TheTableFollowsTheFixedOrderAndBeginsWithTheSdkBridge) {
  auto names = TableNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "SDKManager");
  auto at = kOrder.begin();
  for (auto name : names) {
    // Each search begins behind the previous match. If "LuaManager" followed "PanelManager", the
    // search would start at "SoundManager", run to the end and fail; a repeated name fails the
    // same way.
    at = std::find(at, kOrder.end(), name);
    ASSERT_NE(at, kOrder.end()) << name << " is out of order or not a start-up manager";
    ++at;
  }
}

TEST_F(StartUpTest, StartUpAddsEveryManagerOnceInOrder) {
  auto* host = Engine().CreateSceneObject("GameManager");
  auto& facade = AppFacade::Instance();
  EXPECT_TRUE(facade.HasCommand(NotiConst::START_UP));

  facade.StartUp();
  EXPECT_FALSE(facade.HasCommand(NotiConst::START_UP));
  EXPECT_TRUE(facade.HasCommand(NotiConst::DISPATCH_MESSAGE));

  // Every manager is a live component of the host object, added (and so woken) in
  // table order. Class names differ from registered names ("TimeManager"), so the
  // order is checked by object.
  std::vector<const Manager*> onHost;
  // The host may carry components that are not managers; the cast passes over them and keeps the
  // order of the rest.
  for (const auto& component : host->components())
    if (auto* manager = dynamic_cast<Manager*>(component.get())) {
      onHost.push_back(manager);
      EXPECT_FALSE(manager->destroyed());
    }
  std::vector<const Manager*> expected;
  for (auto name : TableNames()) {
    auto* manager = facade.GetManager<Manager>(name);
    ASSERT_NE(manager, nullptr) << name;
    EXPECT_EQ(manager->sceneObject(), host);
    expected.push_back(manager);
  }
  // Comparing the two lists of pointers covers a missing, extra, doubled or misplaced manager in
  // one check.
  EXPECT_EQ(onHost, expected);
  EXPECT_NE(facade.GetManager<SDKManager>(Tessaro::ManagerName::SDK), nullptr);

  // Names that no manager is registered under.
  EXPECT_EQ(facade.GetManager<Manager>("TimerManager"), nullptr);
  EXPECT_EQ(facade.GetManager<Manager>(Tessaro::ManagerName::Map), nullptr);

  const size_t count = host->components().size();
  facade.StartUp();  // the command is gone: nothing is added
  EXPECT_EQ(host->components().size(), count);
}

TEST_F(StartUpTest, AFailedStartUpStillRunsOnlyOnce) {
  auto& facade = AppFacade::Instance();
  // The command is removed although its run throws, and no manager has been registered by then.
  EXPECT_THROW(facade.StartUp(), std::runtime_error);  // no "GameManager" in the scene
  EXPECT_FALSE(facade.HasCommand(NotiConst::START_UP));
  EXPECT_FALSE(facade.HasManager(Tessaro::ManagerName::SDK));

  auto* host = Engine().CreateSceneObject("GameManager");
  facade.StartUp();
  // A host object exists now, but the command was used up by the failed call, so nothing is added.
  EXPECT_EQ(host->GetComponent<SDKManager>(), nullptr);
}

TEST_F(StartUpTest, TheStartComponentStartsUpOnItsFirstFrame) {
  // The scene description names the component by this string, so building the scene depends on the
  // registration.
  EXPECT_TRUE(engine::ComponentRegistry::Instance().Has("Tessaro.Main"));
  ASSERT_TRUE(engine::BuildScene(R"({"objects": [
      {"name": "GameManager"},
      {"name": "Start", "components": [{"type": "Tessaro.Main"}]}]})",
                                 engine::NoAssets{}));
  auto& facade = AppFacade::Instance();
  // Building the scene only creates the component; the managers appear when the first frame calls
  // its Start.
  EXPECT_FALSE(facade.HasManager(Tessaro::ManagerName::SDK));
  Engine().Tick(0.02f);
  auto* sdk = facade.GetManager<SDKManager>(Tessaro::ManagerName::SDK);
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(sdk->sceneObject()->name(), "GameManager");
}

TEST_F(StartUpTest, WithoutAHostObjectTheStartComponentLogsTheError) {
  engine::LogCapture log;
  Engine().CreateSceneObject("Start")->AddComponent<Tessaro::Main>();
  // The exception from Start does not leave Tick: the engine catches it and logs it with the
  // component and method name.
  Engine().Tick(0.02f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Exception in Tessaro.Main.Start: AddManager: the scene has no object named \"GameManager\""));
}

}  // namespace
