/*
 * Plays small scenes frame by frame and checks what waypoint walks, sprite strips, the animator
 * control and copied templates show after a known number of frames. Time passes only when a test
 * ticks the engine, so a duration is proved by counting frames. Walk and MakeStrip build their
 * object detached, set its fields and then add it to the scene, so that the first frame finds it
 * complete. The helpers keep plain pointers to what the engine owns, which are good while that
 * engine lives. Several tests also count the running tweens to find a walk doubled or left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineComponents.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/tween/TweenRunner.h"
#include "world/Registration.h"
#include "world/anim/ActionGroup.h"
#include "world/anim/Anim.h"
#include "world/anim/CommonAnimatorCtrl.h"
#include "world/anim/CopterMgr.h"

using engine::Vector3;

namespace {

constexpr float kFrame = 0.25f;  // exact in binary: frame times add up without rounding

// Plays n frames of dt seconds. At the default step four frames make one second, so a leg of 1 s
// is Frames(engine, 4).
void Frames(engine::Engine& engine, int n, float dt = kFrame) {
  for (int i = 0; i < n; ++i) engine.Tick(dt);
}

// A walker with an animator and waypoints at the given x positions, made as roots.
struct Walk {
  engine::SceneObject* walker = nullptr;
  engine::Animator* animator = nullptr;
  ActionGroup* group = nullptr;
  std::vector<engine::SceneObject*> points;

  Walk(engine::Engine& engine, const std::vector<float>& xs, bool reverse, float speed = 1) {
    for (size_t i = 0; i < xs.size(); ++i) {
      auto* p = engine.CreateSceneObject("wp" + std::to_string(i));
      p->transform()->setPosition({xs[i], 0, 0});
      points.push_back(p);
    }
    // Added inactive so the waypoints are set before the group starts.
    auto object = engine::SceneObject::CreateDetached("walker");
    animator = object->AddComponent<engine::Animator>();
    group = object->AddComponent<ActionGroup>();
    group->_reverse = reverse;
    for (size_t i = 0; i < xs.size(); ++i) {
      ActionItem item;
      // Two ranges make direction and target readable from one animator value: 12 is the way out
      // to waypoint 2, 21 the way back to waypoint 1.
      item.actionIndex = 10 + static_cast<int>(i);
      item.reversActionIndex = 20 + static_cast<int>(i);
      item.speed = speed;
      item.transform = points[i]->transform();
      group->_actionGroup.push_back(item);
    }
    // The move hands the object over to the engine; from here on the walker is reached through the
    // returned pointer.
    walker = engine.AddToScene(std::move(object));
    // Tilted by 45 degrees so that a leg which resets the rotation can be told from one that
    // leaves it alone.
    walker->transform()->setLocalEulerAngles({0, 0, 45});
  }
  float x() const { return walker->transform()->position().x; }
  int actionIndex() const { return animator->GetInteger("actionIndex"); }
};

}  // namespace

// The first frame of a leg must show the new target without having reached it, and three more
// frames must end it. Five legs, 20 frames in all, take in the turn at waypoint 2 and the turn at
// waypoint 0.
TEST(ActionGroupTest, PingPongWalkSetsTheLegsActionIndexAndTurnsAtBothEnds) {
  engine::Engine engine;
  Walk walk(engine, {0, 1, 2}, true);  // legs of 1 s: 4 frames each

  struct Leg {
    int index;        // waypoint walked to
    int actionIndex;  // during the leg
    float endX;       // where the leg ends
  };
  // Out with the forward values of 1 and 2, back with the backward values of 1 and
  // 0, then out again.
  const std::vector<Leg> legs = {{1, 11, 1}, {2, 12, 2}, {1, 21, 1}, {0, 20, 0}, {1, 11, 1}};
  for (size_t i = 0; i < legs.size(); ++i) {
    SCOPED_TRACE("leg " + std::to_string(i));
    Frames(engine, 1);
    EXPECT_EQ(walk.group->_indexItem, legs[i].index);
    EXPECT_EQ(walk.actionIndex(), legs[i].actionIndex);
    EXPECT_NE(walk.x(), legs[i].endX) << "under way";
    Frames(engine, 3);
    EXPECT_FLOAT_EQ(walk.x(), legs[i].endX) << "each leg takes its 1 s exactly";
  }
  EXPECT_EQ(walk.walker->transform()->localEulerAngles().z, 0) << "a leg starts from a zero rotation";
  // The following leg begins in the frame in which the fifth one ends, hence one tween and not
  // none.
  EXPECT_EQ(engine::TweenRunner::Get().count(), 1u) << "one walk, never two";
}

TEST(ActionGroupTest, OneWayWalkStopsAtTheLastWaypointWithActionIndexZero) {
  engine::Engine engine;
  Walk walk(engine, {0, 1, 2}, false);
  Frames(engine, 4);
  // The leg to waypoint 1 ends in the fourth frame and the leg to 2 begins in that same frame, so
  // 12 shows already.
  EXPECT_EQ(walk.actionIndex(), 12);
  Frames(engine, 4);
  EXPECT_FLOAT_EQ(walk.x(), 2);
  EXPECT_EQ(walk.actionIndex(), 0);
  EXPECT_EQ(walk.group->currentLeg(), nullptr);
  // Two more seconds prove the stop is final: the index stays on the last waypoint and no tween is
  // left to move the walker.
  Frames(engine, 8);
  EXPECT_FLOAT_EQ(walk.x(), 2);
  EXPECT_EQ(walk.group->_indexItem, 2);
  EXPECT_EQ(engine::TweenRunner::Get().count(), 0u);
}

// Time is distance over speed: 3 / 1.5 = 2 s or 8 frames, 2 / 4 = 0.5 s or 2 frames, 1 / 0.5 = 2 s
// or 8 frames. Checking one frame short and then on the frame pins the time from both sides.
TEST(ActionGroupTest, LegLastsDistanceOverTheTargetsSpeed) {
  struct Case {
    float distance;
    float speed;
    int frames;  // of 0.25 s
  };
  for (const Case& c : {Case{3, 1.5f, 8}, Case{2, 4, 2}, Case{1, 0.5f, 8}}) {
    SCOPED_TRACE(std::to_string(c.distance) + " at " + std::to_string(c.speed));
    engine::Engine engine;
    Walk walk(engine, {0, c.distance}, false, c.speed);
    Frames(engine, c.frames - 1);
    EXPECT_LT(walk.x(), c.distance) << "not there before the time";
    Frames(engine, 1);
    EXPECT_FLOAT_EQ(walk.x(), c.distance);
  }
}

// A reversing route has no last waypoint. If a leg of no length ended inside the call that makes
// it, that call would make the next leg, and the calls would nest without end.
TEST(ActionGroupTest, LegsOfNoLengthEndOneAFrameAndNeverRecurse) {
  engine::Engine engine;
  Walk walk(engine, {5, 5, 5}, true);
  // Each zero-length leg ends on the advance after it was made: the walk goes on
  // one waypoint per frame, 1 2 1 0 1 2 ...
  const std::vector<int> expected = {2, 1, 0, 1, 2, 1};
  for (int index : expected) {
    Frames(engine, 1);
    EXPECT_EQ(walk.group->_indexItem, index);
  }
  EXPECT_FLOAT_EQ(walk.x(), 5);
}

TEST(ActionGroupTest, ZeroSpeedStopsTheWalkWithAnError) {
  engine::Engine engine;
  // Has to exist before the frames run, because the error is logged while the walk tries its first
  // leg.
  engine::LogCapture capture;
  Walk walk(engine, {0, 1}, true, 0);
  Frames(engine, 4);
  EXPECT_EQ(walk.group->currentLeg(), nullptr);
  EXPECT_TRUE(capture.ContainsSubstring(engine::LogLevel::Error, "has speed 0; the walk stops"));
  EXPECT_FLOAT_EQ(walk.x(), 0);
}

// Two frames are 0.5 s of a 4 s leg, so the walker is still short of waypoint 1 when the calls
// come. The second call turns at waypoint 2, which explains value 21, and puts the walker at x = 8
// at once, with no frame in between.
TEST(ActionGroupTest, CallingDOActionAgainReplacesTheRunningLeg) {
  engine::Engine engine;
  Walk walk(engine, {0, 4, 8}, true);
  Frames(engine, 2);
  walk.group->DOAction();  // from waypoint 1 on to 2
  walk.group->DOAction();  // and on from 2 back to 1
  EXPECT_EQ(engine::TweenRunner::Get().count(), 1u);
  EXPECT_EQ(walk.group->_indexItem, 1);
  EXPECT_EQ(walk.actionIndex(), 21);
  EXPECT_FLOAT_EQ(walk.x(), 8) << "a step starts at its current waypoint";
}

TEST(ActionGroupTest, WaypointWithoutPlaceIsPassedOver) {
  engine::Engine engine;
  Walk walk(engine, {0, 1, 3}, false);
  // Cleared before the first frame, so the walk already finds the gap when it picks its first
  // target. It goes from 0 straight to 3, which takes 3 s or 12 frames: 1 + 10 are one too few.
  walk.group->_actionGroup[1].transform.reset();
  Frames(engine, 1);
  EXPECT_EQ(walk.group->_indexItem, 2);
  EXPECT_EQ(walk.actionIndex(), 12);
  Frames(engine, 10);
  EXPECT_LT(walk.x(), 3);
  Frames(engine, 1);
  EXPECT_FLOAT_EQ(walk.x(), 3) << "one leg of 3 units at speed 1";
}

TEST(ActionGroupTest, TemplateWaypointsAreFoundInEachCopy) {
  // The scene text names its components by type, so the types are registered before the tree is
  // built.
  engine::RegisterEngineComponents();
  Tessaro::RegisterWorldComponents();
  engine::Engine engine;
  const auto description = engine::ParseSceneJson(R"({
    "name": "route", "children": [
      { "name": "wp0", "position": [0, 0, 0] },
      { "name": "wp1", "position": [0, 2, 0] },
      { "name": "car", "components": [
        { "type": "Animator" },
        { "type": "ActionGroup", "_reverse": false, "_actionGroup": [
          { "transform": "../wp0", "actionIndex": 3 },
          { "transform": "../wp1", "actionIndex": 4, "speed": 2, "easeType": "InOutQuad" } ] } ] } ] })");
  auto route = engine::BuildSceneTree(description, engine::NoAssets{});
  auto* a = engine.Instantiate(*route);
  auto* b = engine.Instantiate(*route);
  // Moved away from the first copy, so that a walker following the template's or the other copy's
  // waypoints would end at x = 0 instead of 10.
  b->transform()->setPosition({10, 0, 0});
  auto* groupB = b->transform()->Find("car")->sceneObject()->GetComponent<ActionGroup>();
  ASSERT_NE(groupB, nullptr);
  EXPECT_EQ(groupB->_actionGroup[1].easeType, engine::Ease::InOutQuad);
  Frames(engine, 4);  // 2 units at speed 2
  EXPECT_EQ(a->transform()->Find("car")->position(), (Vector3{0, 2, 0}));
  EXPECT_EQ(b->transform()->Find("car")->position(), (Vector3{10, 2, 0}));
  EXPECT_EQ(groupB->sceneObject()->GetComponent<engine::Animator>()->GetInteger("actionIndex"), 0);
}

namespace {
// The sprites and the strip belong to the engine; these are plain pointers for comparing. The
// renderer starts with own, a sprite outside the array, so an untouched renderer can be
// recognised.
struct SpriteStrip {
  engine::SceneObject* object;
  engine::SpriteRenderer* renderer;
  Anim* anim;
  std::vector<engine::Sprite*> sprites;
  engine::Sprite* own;
};

SpriteStrip MakeStrip(engine::Engine& engine, float speed, int count) {
  SpriteStrip s;
  auto object = engine::SceneObject::CreateDetached("strip");
  s.renderer = object->AddComponent<engine::SpriteRenderer>();
  s.own = engine.Adopt(std::make_unique<engine::Sprite>("own", nullptr, engine::Rect{}, engine::Vector2{}));
  s.renderer->setSprite(s.own);
  s.anim = object->AddComponent<Anim>();
  s.anim->animSpeed = speed;
  s.anim->animRenderer = s.renderer;
  for (int i = 0; i < count; ++i) {
    auto* sprite = engine.Adopt(
        std::make_unique<engine::Sprite>("f" + std::to_string(i), nullptr, engine::Rect{}, engine::Vector2{}));
    s.sprites.push_back(sprite);
    s.anim->SpriteArray.emplace_back(sprite);
  }
  s.object = engine.AddToScene(std::move(object));
  return s;
}
}  // namespace

// An advance moves the index first and then shows the sprite, so the first one seen is 1, and
// after 3 of four sprites comes 0. At 8 fps the sums are 0.0625, 0.125 and 0.1875; the third
// passes 0.125 and shows 1. The remaining 0.0625 is carried over, which is why sprite 2 shows on
// the fifth frame. After the 10 s frame one interval of 0.1 s is left: 0.01 s more passes it and
// shows 2, then 0.01 to 0.05 s do not.
TEST(AnimTest, FramesAdvanceAtMostOnePerUpdate) {
  struct Case {
    const char* name;
    float fps;
    int sprites;
    std::vector<float> dts;
    std::vector<int> shown;  // sprite shown after each frame; -1: the renderer's own
  };
  const std::vector<Case> cases = {
      {"10 fps, quarter-second frames", 10, 4, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 0, 1}},
      // The interval must be passed, not reached: 0.125 s at 8 fps shows nothing yet.
      {"strictly past the interval", 8, 3, {0.0625f, 0.0625f, 0.0625f, 0.0625f, 0.0625f}, {-1, -1, 1, 1, 2}},
      // After a 10 s hitch the backlog is one interval, not a hundred.
      {"long frame", 10, 4, {10, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, {1, 2, 2, 2, 2, 2}},
      {"no sprites", 10, 0, {0.25f, 0.25f}, {-1, -1}},
      {"no speed", 0, 3, {0.25f, 0.25f}, {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Engine engine;
    auto strip = MakeStrip(engine, c.fps, c.sprites);
    for (size_t i = 0; i < c.dts.size(); ++i) {
      engine.Tick(c.dts[i]);
      engine::Sprite* want = c.shown[i] < 0 ? strip.own : strip.sprites[static_cast<size_t>(c.shown[i])];
      EXPECT_EQ(strip.renderer->sprite(), want) << "after frame " << i + 1;
    }
  }
}

TEST(CommonAnimatorCtrlTest, PressPlaysAndShowStateReturnsToRest) {
  engine::Engine engine;
  engine::LogCapture capture;
  auto* object = engine.CreateSceneObject("shop");
  auto* animator = object->AddComponent<engine::Animator>();
  object->AddComponent<engine::BoxCollider>();
  object->AddComponent<CommonAnimatorCtrl>();
  Frames(engine, 1);

  engine.input().InjectPointerDown(object);
  // The injected press takes effect in the next frame, so a tick has to come before the checks.
  Frames(engine, 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "OnMouseDown"));
  EXPECT_EQ(animator->GetInteger("state"), 12);

  struct Case {
    const char* state;
    float time;
    int expected;
  };
  // The cases build on each other: the state stays 12 until the last one clears it. Show at 0.1
  // still holds and Show at 0.2 resets, while Idle at 0.5 shows that the time alone is not enough.
  for (const Case& c : {Case{"Show", 0.05f, 12}, Case{"Show", 0.1f, 12}, Case{"Idle", 0.5f, 12}, Case{"Show", 0.2f, 0}}) {
    animator->SetCurrentState(0, c.state, c.time);
    Frames(engine, 1);
    EXPECT_EQ(animator->GetInteger("state"), c.expected) << c.state << " at " << c.time;
  }
}

// The list holds records and not plain values, so both entries must come through parsing and then
// through the copy. No frame runs, so the values seen are the copied data itself.
TEST(CopterMgrTest, TemplateFlightDataIsKeptThroughACopy) {
  engine::RegisterEngineComponents();
  Tessaro::RegisterWorldComponents();
  engine::Engine engine;
  auto copter = engine::BuildSceneTree(engine::ParseSceneJson(R"({"name": "copter", "components": [
      { "type": "CopterMgr", "posNum": 2,
        "configList": [ { "pos": [1.5, -2], "time": 3 }, { "pos": [4, 5], "time": 0.5 } ] } ] })"),
                                       engine::NoAssets{});
  auto* copy = engine.Instantiate(*copter)->GetComponent<CopterMgr>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->posNum, 2);
  EXPECT_EQ(copy->configList[0].pos, (engine::Vector2{1.5f, -2}));
  EXPECT_EQ(copy->configList[1].time, 0.5f);
}
