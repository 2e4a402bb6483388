/*
 * Builds a small tree for each test, with root holding a and c, and a holding b, then checks the
 * path lookups, child clearing and component helpers of Util against it. Marker components append
 * their object's name to a file-level list as they are destroyed. A test ticks the engine before
 * it reads that list, so the order of destruction can be compared as plain text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/util/UtilHierarchy.h"
#include "platform/engine/core/Engine.h"

namespace Util = Tessaro::Util;
using engine::SceneObject;

namespace {

// Lives outside the fixture because OnDestroy has no pointer to the running test. The fixture
// constructor empties it, so names from an earlier test cannot show up.
std::vector<std::string> destroyedNames;

class Marker : public engine::Component {
 public:
  void OnDestroy() override { destroyedNames.push_back(sceneObject()->name()); }
};

struct UtilHierarchyTest : testing::Test {
  UtilHierarchyTest() { destroyedNames.clear(); }
  engine::Engine engine;
  // Members initialise in declaration order: the engine has to come before the objects, and a
  // parent before its children.
  SceneObject* root = engine.CreateSceneObject("root");
  SceneObject* a = engine.CreateSceneObject("a", root);
  SceneObject* b = engine.CreateSceneObject("b", a);
  SceneObject* c = engine.CreateSceneObject("c", root);
};

TEST_F(UtilHierarchyTest, ChildAndPeerFollowRelativePaths) {
  EXPECT_EQ(Util::Child(root, "a/b"), b);
  EXPECT_EQ(Util::Child(root->transform(), "a/b"), b);
  EXPECT_EQ(Util::Child(root, "a/x"), nullptr);
  EXPECT_EQ(Util::Child(static_cast<SceneObject*>(nullptr), "a"), nullptr);
  EXPECT_EQ(Util::Peer(a, "c"), c);
  EXPECT_EQ(Util::Peer(a->transform(), "a/b"), b);
  EXPECT_EQ(Util::Peer(root, "a"), nullptr) << "an object at the root has no peers";
  EXPECT_EQ(Util::Peer(static_cast<engine::Transform*>(nullptr), "a"), nullptr);
}

TEST_F(UtilHierarchyTest, ClearChildDestroysEveryDirectChildLastFirst) {
  for (SceneObject* o : {a, b, c}) o->AddComponent<Marker>();
  Util::ClearChild(root->transform());
  // The children are gone from the parent before any tick has run.
  EXPECT_EQ(root->transform()->childCount(), 0u);
  engine.Tick(0.02f);
  // The direct children are a and c. Going last first gives c, then a, and b follows its parent a.
  EXPECT_EQ(destroyedNames, (std::vector<std::string>{"c", "a", "b"}));
  Util::ClearChild(nullptr);
}

TEST_F(UtilHierarchyTest, AddReplacesEveryComponentOfTheTypeAndGetFindsByPath) {
  engine::Ref<Marker> first = b->AddComponent<Marker>();
  engine::Ref<Marker> second = b->AddComponent<Marker>();
  Marker* fresh = Util::Add<Marker>(b->transform());
  // Both old references turn false at once, while the component list is only compared after a
  // tick.
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  engine.Tick(0.02f);
  EXPECT_EQ(b->GetComponents<Marker>(), (std::vector<Marker*>{fresh}));
  EXPECT_EQ(Util::Add<Marker>(static_cast<SceneObject*>(nullptr)), nullptr);

  EXPECT_EQ(Util::Get<Marker>(root, "a/b"), fresh);
  EXPECT_EQ(Util::Get<Marker>(root->transform(), "a/b"), fresh);
  EXPECT_EQ(Util::Get<Marker>(static_cast<engine::Component*>(root->transform()), "a/b"), fresh);
  // Two different misses give null: c exists but carries no Marker, and nowhere names no object.
  EXPECT_EQ(Util::Get<Marker>(root, "c"), nullptr);
  EXPECT_EQ(Util::Get<Marker>(root, "nowhere"), nullptr);
}

}  // namespace
