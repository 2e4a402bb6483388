#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/PoolFront.h"
#include "platform/engine/core/Log.h"
#include "tests/framework/BundleHost.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Tessaro::PoolFront;

class PoolFrontTest : public testsupport::BundleHostTest {
 protected:
  PoolFrontTest() {
    engine::AssetBundleWriter npc("model/npc/npc");
    npc.AddTemplate("npc@car", {{"name", "npc@car"}});
    npc.AddText("npc@notes", "text");
    WriteBundle(npc);
  }
  void AddPoolManager() {
    AppFacade::Instance().AddManager<Tessaro::ObjectPoolManager>(Tessaro::ManagerName::ObjectPool);
  }
  PoolFront::PoolCallback Record(const std::string& tag) {
    return PoolFront::PoolCallback([this, tag](std::string pool) { calls.push_back(tag + ":" + pool); });
  }
  std::vector<std::string> calls;
};

TEST_F(PoolFrontTest, BuildsAPoolFromAnAssetUriThenCallsBack) {
  AddPoolManager();
  PoolFront::CreateObjPool("cars", "Model/Npc/npc@Car", 2, 4, Record("func"), Record("active"));
  EXPECT_FALSE(PoolFront::HasPool("cars")) << "the load answers later";
  ASSERT_TRUE(TickUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"func:cars", "active:cars"}));
  ASSERT_TRUE(PoolFront::HasPool("cars"));

  auto* car = PoolFront::GetPoolObject("cars");
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->activeSelf());
  PoolFront::ReturnObjectToPool("cars", car);
  EXPECT_FALSE(car->activeSelf());
  EXPECT_EQ(PoolFront::GetPoolObject("cars"), car);
}

TEST_F(PoolFrontTest, AMissingTemplateWarnsAndStillCallsBack) {
  AddPoolManager();
  LogCapture log;
  PoolFront::CreateObjPool("ghosts", "Model/Npc/npc@Ghost", 1, 1, Record("func"));
  PoolFront::CreateObjPool("notes", "Model/Npc/npc@notes", 1, 1, {}, Record("active"));
  ASSERT_TRUE(TickUntil([&] { return calls.size() == 2; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"func:ghosts", "active:notes"}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Model/Npc/npc@Ghost is not found."));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Model/Npc/npc@notes is not found."));
  EXPECT_FALSE(PoolFront::HasPool("ghosts"));
}

TEST_F(PoolFrontTest, UnknownPoolsAndAnAbsentManagerAnswerNone) {
  auto* stray = Engine().CreateSceneObject("stray");
  EXPECT_FALSE(PoolFront::HasPool("cars"));
  EXPECT_EQ(PoolFront::GetPoolObject("cars"), nullptr);
  PoolFront::ReturnObjectToPool("cars", stray);
  LogCapture log;
  PoolFront::CreateObjPool("cars", "Model/Npc/npc@Car", 1, 1, Record("func"));
  ASSERT_TRUE(TickUntil([&] { return !calls.empty(); }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CreateObjPool: there is no pool manager for cars"));

  AddPoolManager();
  EXPECT_FALSE(PoolFront::HasPool("cars"));
  EXPECT_EQ(PoolFront::GetPoolObject("cars"), nullptr);
  PoolFront::ReturnObjectToPool("cars", stray);
  EXPECT_TRUE(stray->activeSelf());
}

TEST_F(PoolFrontTest, ElementHooksLogTheObject) {
  LogCapture log;
  auto* car = Engine().CreateSceneObject("car");
  PoolFront::OnPoolGetElement(car);
  PoolFront::OnPoolPushElement(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "OnPoolGetElement--->>>car (SceneObject)"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "OnPoolPushElement--->>>null"));
}

}  // namespace
