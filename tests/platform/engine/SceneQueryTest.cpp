/*
 * Checks searches, path lookup and cloning on one small scene tree. The fixture creates the
 * objects in declaration order, SetUp adds a Marker to each except the root and then deactivates
 * a1, so a1x is inactive through its parent alone. Names and Owners turn results into name lists,
 * which lets the tests compare both content and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"

using namespace engine;

namespace {
// Deriving from CloneableComponent lets Instantiate copy it; value shows whether the data came
// along.
struct Marker : CloneableComponent<Marker> {
  int value = 0;
};

std::vector<std::string> Names(const std::vector<SceneObject*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->name());
  return out;
}

std::vector<std::string> Owners(const std::vector<Marker*>& markers) {
  std::vector<std::string> out;
  for (auto* m : markers) out.push_back(m->sceneObject()->name());
  return out;
}
}  // namespace

// root
// ├── a (marker)
// │   ├── a1 (marker, inactive)
// │   │   └── a1x (marker)
// │   └── a2 (marker)
// └── b (marker)
struct SceneQueryTest : ::testing::Test {
  // Declared first because the objects below are created from it, parents before children.
  Engine engine;
  SceneObject* root = engine.CreateSceneObject("root");
  SceneObject* a = engine.CreateSceneObject("a", root);
  SceneObject* a1 = engine.CreateSceneObject("a1", a);
  SceneObject* a1x = engine.CreateSceneObject("a1x", a1);
  SceneObject* a2 = engine.CreateSceneObject("a2", a);
  SceneObject* b = engine.CreateSceneObject("b", root);
  void SetUp() override {
    for (auto* o : {a, a1, a1x, a2, b}) o->AddComponent<Marker>();
    a1->SetActive(false);
  }
};

TEST_F(SceneQueryTest, SubtreeQueriesArePreOrderAndSkipInactiveBranches) {
  EXPECT_EQ(Names(root->Descendants()), (std::vector<std::string>{"a", "a1", "a1x", "a2", "b"}));
  // The flag's meaning differs by method: true here leaves inactive objects out, while for
  // GetComponentsInChildren true brings them in.
  EXPECT_EQ(Names(root->Descendants(true)), (std::vector<std::string>{"a", "a2", "b"}));
  EXPECT_EQ(Owners(root->GetComponentsInChildren<Marker>()), (std::vector<std::string>{"a", "a2", "b"}));
  EXPECT_EQ(Owners(root->GetComponentsInChildren<Marker>(true)),
            (std::vector<std::string>{"a", "a1", "a1x", "a2", "b"}));
  // The start object is part of the search and obeys the same activity rule as its children.
  EXPECT_EQ(a1->GetComponentInChildren<Marker>(), nullptr) << "an inactive start finds nothing";
  EXPECT_EQ(a1->GetComponentInChildren<Marker>(true)->sceneObject(), a1);

  a->GetComponent<Marker>()->setEnabled(false);  // a disabled component is still found
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->sceneObject(), a);
}

TEST_F(SceneQueryTest, ChildByNameAndRootByPath) {
  EXPECT_EQ(a->FindChild("a1"), a1) << "inactive children count";
  EXPECT_EQ(a->FindChild("a1x"), nullptr) << "direct children only";
  EXPECT_EQ(engine.Find("/root"), root);
  EXPECT_EQ(engine.Find("/root/a/a2"), a2);
  EXPECT_EQ(engine.Find("/a"), nullptr) << "a rooted path starts at a root";
  EXPECT_EQ(engine.Find("/root/a/a1"), nullptr) << "active objects only";
  root->SetActive(false);
  EXPECT_EQ(engine.Find("/root"), nullptr);
  root->SetActive(true);
  // Find stops seeing the object as soon as Destroy is called, with no Tick needed. It is made
  // active again first, or the check would pass for the wrong reason.
  engine.Destroy(root);
  EXPECT_EQ(engine.Find("/root"), nullptr) << "gone at once";
}

TEST_F(SceneQueryTest, InstantiateClonesEachComponentAndPlacesTheCopy) {
  a->GetComponent<Marker>()->value = 7;
  a->transform()->setLocalScale({2, 2, 2});
  // Copies the whole subtree under b, including inactive children and their inactive flag. The
  // copy takes the given position, while its component is a new object with the same value.
  SceneObject* copy = engine.Instantiate(*a, {5, 6, 0}, Quaternion::identity(), b);
  EXPECT_EQ(copy->parent(), b);
  EXPECT_EQ(copy->GetComponent<Marker>()->value, 7);
  EXPECT_NE(copy->GetComponent<Marker>(), a->GetComponent<Marker>());
  EXPECT_EQ(copy->transform()->position(), (Vector3{5, 6, 0}));
  EXPECT_EQ(Names(copy->Descendants()), (std::vector<std::string>{"a1", "a1x", "a2"}));
  EXPECT_FALSE(copy->FindChild("a1")->activeSelf());
  EXPECT_NE(copy->GetInstanceID(), a->GetInstanceID());
}
