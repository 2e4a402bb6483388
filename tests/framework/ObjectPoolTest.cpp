#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ManagerName.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/TimerManager.h"
#include "framework/startup/StartUpCommand.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "tests/framework/HostFixture.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::SceneObject;
using Tessaro::ObjectPoolManager;
using Tessaro::SceneObjectPool;

// Counts its lifecycle calls, so a test sees that clones wake and sleep.
class Counter : public engine::CloneableComponent<Counter> {
 public:
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  int enables = 0;
  int disables = 0;
};

class ObjectPoolTest : public testsupport::HostTest {
 protected:
  ObjectPoolTest() {
    host = Engine().CreateSceneObject("GameManager");
    host->transform()->setPosition({10, 0, 0});
    manager = host->AddComponent<ObjectPoolManager>();
    prefab = SceneObject::CreateDetached("Car");
    prefab->AddComponent<Counter>();
    prefab->transform()->setLocalPosition({1, 2, 3});
  }

  engine::Transform* Root() { return manager->PoolRootObject(); }

  SceneObject* host;
  ObjectPoolManager* manager;
  std::unique_ptr<SceneObject> prefab;
};

TEST_F(ObjectPoolTest, PoolRootSitsUnderTheManagerAtItsOrigin) {
  engine::Transform* root = Root();
  EXPECT_EQ(root->sceneObject()->name(), "ObjectPool");
  EXPECT_EQ(root->parent(), host->transform());
  EXPECT_EQ(root->localPosition(), engine::Vector3::zero());
  EXPECT_EQ(root->localScale(), engine::Vector3::one());
  EXPECT_EQ(manager->PoolRootObject(), root);
}

TEST_F(ObjectPoolTest, GrowingFetchReturnsIdleInstancesThenGrowsToTheMaximumAndBeyond) {
  auto pool = manager->CreatePool("cars", 3, 5, prefab.get());
  ASSERT_TRUE(pool);
  ASSERT_EQ(Root()->childCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto* idle = Root()->GetChild(i)->sceneObject();
    EXPECT_FALSE(idle->activeSelf());
    EXPECT_EQ(idle->transform()->localPosition(), (engine::Vector3{1, 2, 3})) << "local placement is kept";
  }

  std::vector<SceneObject*> taken;
  for (int i = 0; i < 4; ++i) taken.push_back(pool->GetNextAvailableObject());
  for (auto* o : taken) {
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
  }
  EXPECT_EQ(taken[0], Root()->GetChild(2)->sceneObject()) << "last in, first out";
  EXPECT_EQ(pool->poolSize, 4);
  EXPECT_EQ(Root()->childCount(), 4u);

  pool->GetNextAvailableObject();
  EXPECT_EQ(pool->poolSize, 5);

  LogCapture log;
  auto* extra = pool->GetNextAvailableObject();
  ASSERT_NE(extra, nullptr);
  EXPECT_TRUE(extra->activeSelf());
  EXPECT_EQ(pool->poolSize, 5) << "growth past the maximum is not counted";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cars exceeding maximum limit size"));
}

TEST_F(ObjectPoolTest, ManagerFetchNeverGrowsAndReportsEachFailure) {
  manager->CreatePool("empty", 0, 5, prefab.get());
  struct Case {
    std::string name;
    LogLevel level;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"empty", LogLevel::Warning,
       {"No object available & cannot grow pool: empty",
        "No object available in pool. Consider setting fixedSize to false.: empty"}},
      {"missing", LogLevel::Error, {"Invalid pool name specified: missing"}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(manager->Get(c.name), nullptr) << c.name;
    ASSERT_EQ(log.Entries().size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(log.Entries()[i].level, c.level);
      EXPECT_EQ(log.Entries()[i].text, c.lines[i]);
    }
  }
  EXPECT_EQ(manager->GetPool("empty")->poolSize, 0);
  EXPECT_EQ(Root()->childCount(), 0u);
}

TEST_F(ObjectPoolTest, ReleasedInstanceComesBackFirstAndAsleep) {
  manager->CreatePool("cars", 2, 2, prefab.get());
  auto* car = manager->Get("cars");
  ASSERT_NE(car, nullptr);
  auto* counter = car->GetComponent<Counter>();
  const int disables = counter->disables;
  car->transform()->SetParent(nullptr);

  manager->Release("cars", car);
  EXPECT_FALSE(car->activeSelf());
  EXPECT_EQ(counter->disables, disables + 1);
  EXPECT_EQ(car->transform()->parent(), Root());
  EXPECT_EQ(manager->Get("cars"), car);
}

TEST_F(ObjectPoolTest, RefusedReturnsLeaveTheObjectAndThePoolAlone) {
  auto pool = manager->CreatePool("cars", 1, 3, prefab.get());
  manager->CreatePool("boats", 0, 3, prefab.get());
  auto* car = pool->GetNextAvailableObject();
  auto* idle = pool->GetNextAvailableObject();
  manager->Release("cars", idle);
  auto* doomed = pool->GetNextAvailableObject();
  ASSERT_EQ(doomed, idle);
  Engine().Destroy(doomed);

  struct Case {
    const char* what;
    std::string pool;
    SceneObject* object;
    LogLevel level;
    std::string line;
  };
  const Case cases[] = {
      {"another pool's name", "boats", car, LogLevel::Error, "Trying to add object to incorrect pool boats "},
      {"no object", "cars", nullptr, LogLevel::Warning, "Trying to return a missing or destroyed object to pool cars"},
      {"a destroyed object", "cars", doomed, LogLevel::Warning,
       "Trying to return a missing or destroyed object to pool cars"},
      {"an unknown pool", "trains", car, LogLevel::Warning, "No pool available with name: trains"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    if (c.pool == "boats")
      manager->GetPool("boats")->ReturnObjectToPool("cars", c.object);
    else
      manager->Release(c.pool, c.object);
    EXPECT_TRUE(log.Contains(c.level, c.line)) << c.what;
  }
  EXPECT_TRUE(car->activeSelf());
  EXPECT_EQ(pool->idleCount(), 0u);
}

TEST_F(ObjectPoolTest, AnInstanceReturnedTwiceIsIdleOnce) {
  auto pool = manager->CreatePool("cars", 0, 3, prefab.get());
  auto* car = pool->GetNextAvailableObject();
  pool->ReturnObjectToPool("cars", car);
  LogCapture log;
  pool->ReturnObjectToPool("cars", car);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "is already idle in pool cars"));
  EXPECT_EQ(pool->idleCount(), 1u);
  EXPECT_EQ(pool->GetNextAvailableObject(), car);
  EXPECT_NE(pool->GetNextAvailableObject(), car) << "the second fetch makes a new instance";
}

TEST_F(ObjectPoolTest, DestroyedIdleInstancesAreNeverHandedOut) {
  auto pool = manager->CreatePool("cars", 2, 2, prefab.get());
  auto* top = Root()->GetChild(1)->sceneObject();
  Engine().Destroy(top);
  auto* got = manager->Get("cars");
  ASSERT_NE(got, nullptr);
  EXPECT_NE(got, top);
  EXPECT_FALSE(got->destroyed());
}

TEST_F(ObjectPoolTest, CreatePoolWithoutTemplateMakesNoPool) {
  LogCapture log;
  EXPECT_EQ(manager->CreatePool("ghost", 3, 5, nullptr), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CreatePool: no template given for pool ghost"));
  EXPECT_EQ(manager->GetPool("ghost"), nullptr);
}

TEST_F(ObjectPoolTest, ASecondPoolOfTheSameNameReplacesTheFirst) {
  auto first = manager->CreatePool("cars", 2, 5, prefab.get());
  auto second = manager->CreatePool("cars", 1, 5, prefab.get());
  EXPECT_EQ(manager->GetPool("cars"), second);
  EXPECT_EQ(Root()->childCount(), 3u) << "the first pool's instances stay under the root";
  EXPECT_EQ(first->idleCount(), 2u) << "a holder of the first pool can still use it";
}

TEST_F(ObjectPoolTest, AGoneTemplateMakesNothingInsteadOfCrashing) {
  auto pool = manager->CreatePool("cars", 0, 3, prefab.get());
  prefab.reset();
  LogCapture log;
  EXPECT_EQ(pool->GetNextAvailableObject(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pool cars has lost its template; no instance is made"));
}

struct Bullet {
  int id = 0;
};
namespace other {
struct Bullet {};
}  // namespace other

TEST_F(ObjectPoolTest, TypedPoolsAreKeyedByShortTypeName) {
  EXPECT_EQ(Tessaro::ShortTypeName(typeid(Bullet)), "Bullet");
  EXPECT_EQ(Tessaro::ShortTypeName(typeid(Tessaro::ObjectPoolManager)), "ObjectPoolManager");

  int gets = 0, releases = 0;
  auto* pool = manager->CreatePool<Bullet>([&](const std::shared_ptr<Bullet>&) { ++gets; },
                                           [&](const std::shared_ptr<Bullet>&) { ++releases; });
  EXPECT_EQ(manager->GetPool<Bullet>(), pool);
  EXPECT_EQ(manager->GetPool<other::Bullet>(), nullptr) << "same key, another type";
  EXPECT_EQ(manager->Get<other::Bullet>(), nullptr);

  auto a = std::make_shared<Bullet>();
  manager->Release(a);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(pool->countInactive(), 1);
  EXPECT_EQ(manager->Get<Bullet>(), a);
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(pool->countAll(), 1);
  EXPECT_EQ(pool->countActive(), 1);
  EXPECT_THROW(pool->Get(), std::out_of_range);
}

TEST_F(ObjectPoolTest, TypedPoolCatchesADoubleReleaseOnTopButKeepsBoth) {
  auto* pool = manager->CreatePool<Bullet>(nullptr, nullptr);
  auto a = std::make_shared<Bullet>();
  pool->Release(a);
  LogCapture log;
  pool->Release(a);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Internal error. Trying to destroy object that is already released to pool."));
  EXPECT_EQ(pool->countInactive(), 2);
  EXPECT_EQ(pool->countAll(), 1);
  EXPECT_EQ(pool->countActive(), 0) << "never negative";
}

TEST_F(ObjectPoolTest, BaseFindsThePoolManagerOfTheStartUp) {
  auto* startHost = host;
  ASSERT_NE(startHost, nullptr);
  AppFacade::Instance().AddManager(Tessaro::ManagerName::ObjectPool, manager);
  auto* probe = startHost->AddComponent<Manager>();
  EXPECT_EQ(probe->ObjectPoolManager(), manager);
  EXPECT_EQ(probe->TimerManager(), nullptr);
}

}  // namespace
