/*
 * Pins down when an engine calls its components and what happens to objects as they are activated,
 * destroyed, cloned or moved in the tree. Recording components write each callback into one shared
 * list, and the tests compare that list after adding objects, switching them or ticking a frame.
 * The order within the list is the point of most checks, so many tests empty it just before the
 * step they examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"

using namespace engine;

namespace {

// Shared by all tests and by both recording component types. It outlives each test, which is why
// the fixture clears it in SetUp.
std::vector<std::string> events;

// Writes "tag.callback" for each callback it gets. The tag tells several recorders apart, or marks
// which object one sits on.
class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  std::string_view className() const override { return "Recorder"; }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const std::string& what) { events.push_back(tag_ + "." + what); }

 private:
  std::string tag_;
};

// Fails in every Update. Its class name matters, since the engine puts it into the log message.
class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom"); }
  std::string_view className() const override { return "Thrower"; }
};

class LifecycleTest : public testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  Engine engine;
};

// Awake and OnEnable run before AddComponent returns, while Start waits for the first frame. A
// tick of 0.02 s holds exactly one fixed step, so FixedUpdate appears once, after Start and before
// Update.
TEST_F(LifecycleTest, AwakeRunsInsideAddAndStartBeforeFirstUpdate) {
  auto* go = engine.CreateSceneObject("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  engine.Tick(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// A component added to an inactive object does not even get Awake until the object is first
// activated. While inactive it gets no frame callbacks.
TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
  auto* go = engine.CreateSceneObject("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  go->SetActive(false);
  EXPECT_EQ(events, (std::vector<std::string>{"r.OnDisable"}));
  events.clear();
  engine.Tick(0.02f);
  EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, DestroyEmptiesHandlesNowAndRunsCallbacksAtEndOfFrame) {
  auto* go = engine.CreateSceneObject("A");
  auto* child = engine.CreateSceneObject("B", go);
  child->AddComponent<Recorder>("child");
  Ref<SceneObject> goRef(go);
  Ref<Recorder> recRef(child->GetComponent<Recorder>());
  engine.Tick(0.02f);
  events.clear();

  engine.Destroy(go);
  EXPECT_FALSE(goRef);
  // Only the parent was destroyed; the handle to a component on its child empties just as soon.
  EXPECT_FALSE(recRef);
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_EQ(engine.Find("A/B"), nullptr);
  EXPECT_TRUE(events.empty()) << "callbacks wait for the end of the frame";

  engine.Tick(0.02f);
  // There is no Update or LateUpdate in the list: a destroyed object takes no part in the frame
  // that finally disposes of it.
  EXPECT_EQ(events, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsPerFrameFollowTheAccumulator) {
  engine.CreateSceneObject("A")->AddComponent<Recorder>();
  struct Case {
    float dt;
    int expectedFixed;
  };
  // 0.02 s steps: 0.05 gives 2 (0.01 left), the next 0.05 gives 3 (0.06 in all).
  for (Case c : {Case{0.05f, 2}, Case{0.05f, 3}, Case{0.01f, 0}, Case{0.01f, 1}}) {
    events.clear();
    engine.Tick(c.dt);
    EXPECT_EQ(std::count(events.begin(), events.end(), "r.FixedUpdate"), c.expectedFixed) << c.dt;
  }
}

// An exception ends only the callback that threw it. The recorder on the same object still reaches
// LateUpdate in that frame.
TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  auto* go = engine.CreateSceneObject("A");
  go->AddComponent<Thrower>();
  go->AddComponent<Recorder>();
  engine.Tick(0.02f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in Thrower.Update: boom"));
  EXPECT_NE(std::find(events.begin(), events.end(), "r.LateUpdate"), events.end());
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrames) {
  auto* r = engine.CreateSceneObject("A")->AddComponent<Recorder>();
  // Awake and OnEnable have already run inside AddComponent, but Start has not. It stays pending
  // while the component is disabled and runs in the first frame after enabling.
  r->setEnabled(false);
  events.clear();
  engine.Tick(0.02f);
  EXPECT_TRUE(events.empty());
  r->setEnabled(true);
  engine.Tick(0.02f);
  EXPECT_EQ(events.front(), "r.OnEnable");
  EXPECT_EQ(events[1], "r.Start");
}

TEST_F(LifecycleTest, SceneLoadKeepsMarkedObjects) {
  auto* keep = engine.CreateSceneObject("Keep");
  engine.DontDestroyOnLoad(keep);
  engine.CreateSceneObject("Drop");
  // The callback fills the new scene. The results are checked after a tick, by which time the old
  // objects have gone and only the marked one has stayed.
  engine.LoadScene([](Engine& e) { e.CreateSceneObject("New"); });
  engine.Tick(0.02f);
  EXPECT_NE(engine.Find("Keep"), nullptr);
  EXPECT_EQ(engine.Find("Drop"), nullptr);
  EXPECT_NE(engine.Find("New"), nullptr);
}

// A leading slash ties the path to a root object, so "/a" finds nothing, because a is a child.
// Without it, a name or a path can start at any depth.
TEST_F(LifecycleTest, FindByNamePathAndTag) {
  auto* root = engine.CreateSceneObject("mapMgr");
  auto* a = engine.CreateSceneObject("a", root);
  auto* b = engine.CreateSceneObject("b", a);
  b->setTag("Splash");
  EXPECT_EQ(engine.Find("/mapMgr"), root);
  EXPECT_EQ(engine.Find("/a"), nullptr);
  EXPECT_EQ(engine.Find("a/b"), b);
  EXPECT_EQ(engine.Find("b"), b);
  EXPECT_EQ(engine.FindWithTag("Splash"), b);
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  // b itself is not switched off, yet the engine's Find misses it, because an inactive parent
  // makes it inactive too.
  a->SetActive(false);
  EXPECT_EQ(engine.Find("b"), nullptr) << "find sees active objects only";
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform()) << "transform find sees all";
}

TEST_F(LifecycleTest, SetParentKeepsWorldPosition) {
  auto* p = engine.CreateSceneObject("p");
  p->transform()->setPosition({10, 0, 0});
  p->transform()->setLocalScale({2, 2, 2});
  auto* c = engine.CreateSceneObject("c");
  c->transform()->setPosition({12, 4, 0});
  // With true the child stays where it is in the world and its local position is recomputed: (12 -
  // 10) / 2 = 1 and (4 - 0) / 2 = 2.
  c->transform()->SetParent(p->transform(), true);
  EXPECT_FLOAT_EQ(c->transform()->position().x, 12);
  EXPECT_FLOAT_EQ(c->transform()->position().y, 4);
  EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 1);
  EXPECT_FLOAT_EQ(c->transform()->localPosition().y, 2);
}

TEST_F(LifecycleTest, PostedWorkRunsOnTheMainThreadAfterLateUpdate) {
  auto* r = engine.CreateSceneObject("A")->AddComponent<Recorder>();
  // The join guarantees that the work is queued before the tick. The note itself is written on the
  // main thread, so the list needs no lock.
  std::thread([&] { engine.mainThread().Post([r] { r->Note("posted"); }); }).join();
  events.clear();
  // Shorter than a fixed step, so no FixedUpdate shows up between Start and Update.
  engine.Tick(0.01f);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate", "r.posted"}));
}

}  // namespace

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/SceneTree.h"

namespace {

// Component that can be created from a JSON tree by its registered name and copied along with its
// object.
class Speed : public CloneableComponent<Speed> {
 public:
  std::string_view className() const override { return "Test.Speed"; }
  // A missing "value" field gives 0 and is not an error.
  void Deserialize(const nlohmann::json& fields, const AssetResolver&) override { value = fields.value("value", 0.0f); }
  // The child count is recorded at this moment to show whether the children were already attached
  // when the component woke.
  void Awake() override { events.push_back("Speed.Awake:" + sceneObject()->name() + ":" + std::to_string(childCount())); }
  size_t childCount() const { return transform()->childCount(); }
  float value = 0;
};

// The tree names the type "Speed", although it is registered as "Test.Speed"; the short name is
// found as well.
TEST_F(LifecycleTest, SceneTreeBuildsThroughTheRegistryAndWakesWhenComplete) {
  ComponentRegistry::Instance().Register<Speed>("Test.Speed");
  LogCapture log;
  auto tree = nlohmann::json::parse(R"({
    "name": "car", "position": [1, 2, 3],
    "components": [ { "type": "Speed", "value": 4.5 }, { "type": "Nope" } ],
    "children": [ { "name": "light", "tag": "CarLight", "active": false } ]
  })");
  // An unknown component type is logged and skipped, and the rest of the tree is still built.
  auto detached = BuildSceneTree(tree, NoAssets());
  EXPECT_TRUE(events.empty()) << "a detached tree does not wake";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene tree: unknown component type \"Nope\" on car"));
  auto* car = engine.AddToScene(std::move(detached));
  EXPECT_EQ(events, (std::vector<std::string>{"Speed.Awake:car:1"})) << "woken with its children in place";
  EXPECT_FLOAT_EQ(car->GetComponent<Speed>()->value, 4.5f);
  EXPECT_EQ(car->transform()->localPosition(), (Vector3{1, 2, 3}));

  // Copies the whole tree: field values, tags and the inactive state of the child come along,
  // while the root's name gains "(Clone)".
  auto* clone = engine.Instantiate(*car);
  EXPECT_EQ(clone->name(), "car(Clone)");
  ASSERT_NE(clone->GetComponent<Speed>(), nullptr);
  EXPECT_FLOAT_EQ(clone->GetComponent<Speed>()->value, 4.5f);
  EXPECT_FALSE(clone->transform()->GetChild(0)->sceneObject()->activeSelf());
  EXPECT_EQ(clone->transform()->GetChild(0)->sceneObject()->tag(), "CarLight");
}

}  // namespace
