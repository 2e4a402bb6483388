/*
 * Runs the effect components in a real engine and checks what they do on which frame. An object is
 * usually built detached, given its component and settings, and only then added to the scene, so
 * it wakes with the values under test; pointers taken before the move stay good because only
 * ownership changes hands. Frames() then ticks in quarter seconds, which lets the tests compare
 * exact frame numbers. The cases cover fireworks and their manager, delayed showing, self-removal,
 * sorting order, and scaling with speed and replay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/effects/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "world/effects/EffectAutoDestruction.h"
#include "world/effects/EffectDelay.h"
#include "world/effects/EffectScale.h"
#include "world/effects/EffectSortingObject.h"
#include "world/effects/Fireworks.h"

using engine::Vector3;

namespace {

constexpr float kFrame = 0.25f;  // exact in binary: frame times add up without rounding

// At the default step four frames make one second, the unit for the frame counts below.
void Frames(engine::Engine& engine, int n, float dt = kFrame) {
  for (int i = 0; i < n; ++i) engine.Tick(dt);
}

// The clips are shared, so fireworks given one controller also share each clip's event list, which
// starts empty here.
std::shared_ptr<engine::AnimatorController> Controller(std::vector<std::pair<std::string, float>> clips) {
  auto controller = std::make_shared<engine::AnimatorController>();
  for (auto& [name, length] : clips)
    controller->animationClips.push_back(std::make_shared<engine::AnimationClip>(engine::AnimationClip{name, length, {}}));
  return controller;
}

// The controller is set before the object enters the scene, so that Fireworks wakes with the clips
// in reach.
engine::SceneObject* MakeFirework(engine::Engine& engine, const std::shared_ptr<engine::AnimatorController>& controller,
                                  engine::SceneObject* parent, std::string name = "firework") {
  auto object = engine::SceneObject::CreateDetached(std::move(name));
  object->AddComponent<engine::Animator>()->setRuntimeAnimatorController(controller);
  object->AddComponent<Fireworks>();
  return engine.AddToScene(std::move(object), parent);
}

// 1 while the firework plays, 0 at rest. The object must have an Animator.
int State(engine::SceneObject* firework) { return firework->GetComponent<engine::Animator>()->GetInteger("state"); }

}  // namespace

TEST(FireworksManagerTest, GroupsFireOnTheTickAndRestBetweenRounds) {
  struct Case {
    const char* name;
    int groups;
    float interval;
    float pause;
    // (seconds after the start, group) of each firing within 8 s
    std::vector<std::pair<float, int>> fired;
  };
  // One group with a 0.5 s pause fires at 0, and the tick at 1 starts the pause. At 1.5 exactly
  // 0.5 s have run, which is not yet more than the pause; 1.75 ends it, and the next whole-second
  // tick, at 2, fires again.
  const std::vector<Case> cases = {
      // Ticks at 0 and 1 fire the groups, the tick at 2 starts the pause, which has
      // run more than 2.5 s at 4.75; the tick at 5 fires group 0 again.
      {"two groups", 2, 1, 2.5f, {{0, 0}, {1, 1}, {5, 0}, {6, 1}}},
      {"one group, short pause", 1, 1, 0.5f, {{0, 0}, {2, 0}, {4, 0}, {6, 0}}},
      {"no groups", 0, 1, 0.5f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    auto controller = Controller({{"burst", 1}});
    auto manager = engine::SceneObject::CreateDetached("fireworks");
    auto* fm = manager->AddComponent<FireworksManager>();
    fm->groupInterval = c.interval;
    fm->totleInterval = c.pause;
    auto* root = engine.AddToScene(std::move(manager));
    std::vector<engine::SceneObject*> fireworks;
    for (int g = 0; g < c.groups; ++g) {
      auto* group = engine.CreateSceneObject("group" + std::to_string(g), root);
      fm->fireworksesGroup.emplace_back(group);
      fireworks.push_back(MakeFirework(engine, controller, group));
    }
    std::vector<std::pair<float, int>> fired;
    for (int frame = 0; frame < 32; ++frame) {
      engine.Tick(kFrame);
      for (int g = 0; g < c.groups; ++g)
        if (State(fireworks[static_cast<size_t>(g)]) == 1) {
          // ClipEnded below takes the state back to 0; without it one firing would be recorded
          // again on each later frame.
          fired.emplace_back(static_cast<float>(frame) * kFrame, g);
          // The clip plays out: its end event puts the firework back to rest.
          fireworks[static_cast<size_t>(g)]->GetComponent<engine::Animator>()->ClipEnded("burst");
        }
    }
    EXPECT_EQ(fired, c.fired);
  }
}

TEST(FireworksManagerTest, NonPositiveIntervalIsRefused) {
  engine::Engine engine;
  engine::LogCapture capture;
  auto manager = engine::SceneObject::CreateDetached("fireworks");
  // Set before the manager enters the scene, so it never sees a usable interval; it logs the value
  // and leaves no routine running.
  manager->AddComponent<FireworksManager>()->groupInterval = 0;
  auto* root = engine.AddToScene(std::move(manager));
  auto* group = engine.CreateSceneObject("group", root);
  root->GetComponent<FireworksManager>()->fireworksesGroup.emplace_back(group);
  auto* firework = MakeFirework(engine, Controller({{"burst", 1}}), group);
  Frames(engine, 8);
  EXPECT_EQ(State(firework), 0);
  EXPECT_EQ(engine.routines().running(), 0u);
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "the group interval 0 is not positive"));
}

// The end event belongs to the shared clip, not to a firework, so it may be added only when the
// clip has none yet: after 202 fireworks each clip still has one.
TEST(FireworksTest, SharedClipsKeepOneEndEventAndEachFireworkAnswersItsOwnClip) {
  engine::Engine engine;
  auto controller = Controller({{"rise", 0.5f}, {"burst", 1.5f}});
  auto* a = MakeFirework(engine, controller, nullptr, "a");
  auto* b = MakeFirework(engine, controller, nullptr, "b");
  // Fireworks come and go on the same clips: the events do not pile up.
  for (int i = 0; i < 200; ++i) engine.Destroy(MakeFirework(engine, controller, nullptr));
  Frames(engine, 1);
  for (auto& clip : controller->animationClips) {
    ASSERT_EQ(clip->events.size(), 1u) << clip->name;
    EXPECT_EQ(clip->events[0].time, clip->length);
    EXPECT_EQ(clip->events[0].functionName, "OnFireOver");
    EXPECT_FALSE(clip->events[0].requireReceiver);
  }

  a->GetComponent<Fireworks>()->DoFire();
  b->GetComponent<Fireworks>()->DoFire();
  EXPECT_EQ(a->GetComponent<engine::Animator>()->ClipEnded("burst"), 1);
  EXPECT_EQ(State(a), 0);
  EXPECT_EQ(State(b), 1) << "the end of a's clip leaves b playing";

  // An end event that names a firework answers only that one.
  auto* fb = b->GetComponent<Fireworks>();
  // The third value is the instance id the event names. With a's id b stays at 1; with its own it
  // goes back to 0.
  fb->ReceiveAnimationEvent({0, "OnFireOver", a->GetComponent<Fireworks>()->GetInstanceID(), 0, "", false});
  EXPECT_EQ(State(b), 1);
  fb->ReceiveAnimationEvent({0, "OnFireOver", fb->GetInstanceID(), 0, "", false});
  EXPECT_EQ(State(b), 0);
}

TEST(EffectDelayTest, ChildrenAppearAfterTheDelay) {
  struct Case {
    const char* name;
    float delay;
    bool ignoreTimeScale;
    float timeScale;
    int shownAtFrame;  // first frame after which the children are shown; 0: never in 40
  };
  // A delay of 1.5 s needs six counted quarter seconds. Game time counts from the first frame and
  // shows the children on frame 6; real time counts from the second and shows them on frame 7,
  // paused or not.
  const std::vector<Case> cases = {
      {"no delay", 0, true, 1, 1},
      // Real time: the first update counts nothing, then a quarter second each.
      {"real time, game paused", 1.5f, true, 0, 7},
      {"real time", 1.5f, true, 1, 7},
      // Game time counts the first frame too, and nothing while paused.
      {"game time", 1.5f, false, 1, 6},
      {"game time, game paused", 1.5f, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    engine.time().timeScale = c.timeScale;
    auto object = engine::SceneObject::CreateDetached("effect");
    auto* delay = object->AddComponent<EffectDelay>();
    delay->delayTime = c.delay;
    delay->ignoreTimeScale = c.ignoreTimeScale;
    auto* effect = engine.AddToScene(std::move(object));
    auto* child = engine.CreateSceneObject("spark", effect);
    int shownAt = 0;
    // Stops at the first frame that shows the child; 40 frames are 10 s, long enough to take 0 as
    // never.
    for (int frame = 1; frame <= 40 && shownAt == 0; ++frame) {
      engine.Tick(kFrame);
      if (child->activeSelf()) shownAt = frame;
    }
    EXPECT_EQ(shownAt, c.shownAtFrame);
  }
}

TEST(EffectDelayTest, StopHoldsTheCountdownAndRestartCountsTheWholeDelayFromNow) {
  engine::Engine engine;
  auto object = engine::SceneObject::CreateDetached("effect");
  auto* delay = object->AddComponent<EffectDelay>();
  delay->delayTime = 1;
  auto* effect = engine.AddToScene(std::move(object));
  auto* child = engine.CreateSceneObject("spark", effect);

  Frames(engine, 2);  // a quarter second counted
  delay->stop();
  Frames(engine, 20);
  EXPECT_FALSE(child->activeSelf());
  // _timer counts down: 1 s less the one counted quarter leaves 0.75, and the 20 stopped frames
  // take nothing more.
  EXPECT_FLOAT_EQ(delay->_timer, 0.75f);
  // Starts again from the full second, not from 0.75: hidden after three frames, shown after the
  // fourth.
  delay->restart();
  Frames(engine, 3);
  EXPECT_FALSE(child->activeSelf());
  Frames(engine, 1);
  EXPECT_TRUE(child->activeSelf());

  // Long after the delay ran out, a restart still hides the children for all of it.
  Frames(engine, 40);
  delay->restart();
  Frames(engine, 3);
  EXPECT_FALSE(child->activeSelf());
  Frames(engine, 1);
  EXPECT_TRUE(child->activeSelf());
}

TEST(EffectAutoDestructionTest, PlayedOutEffectRunsItsCallbackOnceThenGoes) {
  for (bool destroy : {false, true}) {
    for (bool withSystems : {false, true}) {
      SCOPED_TRACE(std::string(destroy ? "destroy" : "deactivate") + (withSystems ? ", two systems" : ", none"));
      engine::Engine engine;
      auto* effect = engine.CreateSceneObject("effect");
      std::vector<engine::ParticleSystem*> systems;
      if (withSystems)
        for (const char* name : {"smoke", "fire"})
          systems.push_back(engine.CreateSceneObject(name, effect)->AddComponent<engine::ParticleSystem>());
      // A Ref turns false once its object is destroyed, where the raw pointer would dangle.
      engine::Ref<engine::SceneObject> handle(effect);
      int calls = 0;
      // Without systems nothing can be playing, so the first frame already counts as played out.
      effect->AddComponent<EffectAutoDestruction>()->Initialize([&calls] { ++calls; }, destroy);
      if (withSystems) {
        Frames(engine, 3);
        EXPECT_EQ(calls, 0) << "still playing";
        // One system is stopped and the other destroyed, so the check has to cope with a reference
        // whose object is gone.
        systems[0]->Stop();
        engine.Destroy(systems[1]->sceneObject());  // gone counts as stopped
      }
      Frames(engine, 1);
      EXPECT_EQ(calls, 1);
      if (destroy) {
        EXPECT_FALSE(handle);
      } else {
        ASSERT_TRUE(handle);
        EXPECT_FALSE(handle->activeSelf());
      }
      // A deactivated effect still exists, so further frames show that the callback does not run
      // again.
      Frames(engine, 3);
      EXPECT_EQ(calls, 1);
    }
  }
}

TEST(EffectSortingObjectTest, SetsTheSortingOrderOfItsOwnOrTheNamedRenderer) {
  engine::Engine engine;
  auto own = engine::SceneObject::CreateDetached("own");
  auto* ownRenderer = own->AddComponent<engine::SpriteRenderer>();
  own->AddComponent<EffectSortingObject>()->sortIndex = 7;
  engine.AddToScene(std::move(own));

  auto named = engine::SceneObject::CreateDetached("named");
  auto* namedRenderer = named->AddComponent<engine::SpriteRenderer>();
  auto* other = engine.CreateSceneObject("other")->AddComponent<engine::SpriteRenderer>();
  auto* sorting = named->AddComponent<EffectSortingObject>();
  sorting->sortIndex = -3;
  // With r set, that renderer gets -3 and the object's own one stays at 0; with r unset, as above,
  // the object's own renderer is used.
  sorting->r = other;
  engine.AddToScene(std::move(named));

  Frames(engine, 1);
  EXPECT_EQ(ownRenderer->sortingOrder(), 7);
  EXPECT_EQ(other->sortingOrder(), -3);
  EXPECT_EQ(namedRenderer->sortingOrder(), 0);
}

namespace {
struct ScaledEffect {
  engine::SceneObject* root;
  EffectScale* scale;
  engine::ParticleSystem* system;
  engine::Animator* animator;
  engine::SceneObject* plain;
};

ScaledEffect MakeScaledEffect(engine::Engine& engine, Vector3 scale, bool autoLoop, float loopTime) {
  ScaledEffect e;
  auto root = engine::SceneObject::CreateDetached("effect");
  auto sparks = engine::SceneObject::CreateDetached("sparks");
  e.system = sparks->AddComponent<engine::ParticleSystem>();
  // A first speed other than 1 tells a factor from an absolute speed: factor 3 must give 6.
  e.system->setSimulationSpeed(2);
  e.animator = sparks->AddComponent<engine::Animator>();
  root->AddChild(std::move(sparks));
  auto plain = engine::SceneObject::CreateDetached("plain");
  plain->transform()->setLocalScale({5, 5, 5});
  root->AddChild(std::move(plain));
  // Added after the children, so they are there when the component wakes on entering the scene.
  e.scale = root->AddComponent<EffectScale>();
  e.scale->Scale = scale;
  e.scale->AutoLoop = autoLoop;
  e.scale->LoopTime = loopTime;
  e.root = engine.AddToScene(std::move(root));
  e.plain = e.root->FindChild("plain");
  return e;
}
}  // namespace

TEST(EffectScaleTest, ScaleReachesTheParticleChildrenOnly) {
  engine::Engine engine;
  auto e = MakeScaledEffect(engine, {2, 2, 2}, false, 0);
  EXPECT_EQ(e.root->transform()->localScale(), (Vector3{2, 2, 2})) << "applied at wake";
  EXPECT_EQ(e.system->transform()->localScale(), (Vector3{2, 2, 2}));
  // It was made with 5, 5, 5: a child without a particle system is set back to one, neither left
  // alone nor given the scale.
  EXPECT_EQ(e.plain->transform()->localScale(), Vector3::one());
  e.scale->Scale = {3, 1, 1};
  Frames(engine, 1);
  EXPECT_EQ(e.system->transform()->localScale(), (Vector3{3, 1, 1}));
  EXPECT_EQ(e.scale->currentScale, (Vector3{3, 1, 1}));
}

TEST(EffectScaleTest, SpeedFollowsTheWantedFactorWithoutCompounding) {
  struct Case {
    const char* name;
    std::vector<float> speeds;  // set one per frame
    float factor;               // of the first speeds at the end
  };
  // Factors apply to the first speeds. For 2 then 3 the system ends at 2 * 3 = 6, where
  // multiplying the current speed each time would give 2 * 2 * 3 = 12. After 0 the current speed
  // is 0 as well, so only the kept first speed can bring it back.
  const std::vector<Case> cases = {
      {"1 to 2 to 3", {2, 3}, 3},
      {"down and up", {0.5f, 4}, 4},
      {"through 0", {2, 0, 3}, 3},
      {"stopped", {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    auto e = MakeScaledEffect(engine, Vector3::one(), false, 0);
    for (float s : c.speeds) {
      e.scale->Speed = s;
      Frames(engine, 1);
    }
    EXPECT_FLOAT_EQ(e.system->simulationSpeed(), 2 * c.factor);
    EXPECT_FLOAT_EQ(e.animator->speed(), c.factor);
  }
}

TEST(EffectScaleTest, ReplaysEveryLoopTimeAndAgainAfterReactivation) {
  {
    engine::Engine engine;
    auto e = MakeScaledEffect(engine, Vector3::one(), true, 0);
    Frames(engine, 20);
    EXPECT_TRUE(e.animator->playCalls().empty()) << "no period, no replay";
  }
  engine::Engine engine;
  auto e = MakeScaledEffect(engine, Vector3::one(), true, 1);
  int sparkWakes = 0;
  struct Counter : engine::CloneableComponent<Counter> {
    explicit Counter(int* w) : wakes(w) {}
    int* wakes;
    void OnEnable() override { ++*wakes; }
  };
  e.system->sceneObject()->AddComponent<Counter>(&sparkWakes);
  // Adding the component to a live object already enables it, so the count starts over from here.
  sparkWakes = 0;
  // LoopTime is 1 s, so three frames (0.75 s) replay nothing and the fourth does.
  Frames(engine, 3);
  EXPECT_TRUE(e.animator->playCalls().empty());
  Frames(engine, 1);  // 1 s
  ASSERT_EQ(e.animator->playCalls().size(), 1u);
  EXPECT_EQ(e.animator->playCalls()[0].stateNameHash, 0);
  EXPECT_EQ(sparkWakes, 1) << "the children are switched off and on again";
  Frames(engine, 4);
  EXPECT_EQ(e.animator->playCalls().size(), 2u);

  // Back into a pool and out again: the replay goes on.
  e.root->SetActive(false);
  // These 8 inactive frames and the 4 after the return give one replay in all, so the total is 3;
  // had the clock kept replaying, it would be 5.
  Frames(engine, 8);
  e.root->SetActive(true);
  Frames(engine, 4);
  EXPECT_EQ(e.animator->playCalls().size(), 3u);
}
