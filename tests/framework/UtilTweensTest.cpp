/*
 * Checks the tween helpers of Util by advancing a test engine in fixed steps and comparing
 * transforms with values worked out by hand. The fixture gives each test an object below a parent,
 * so world and local coordinates can be told apart. Update and completion callbacks bump counters
 * owned by the test, which show how often and when a tween reports. Later tests cover completing,
 * killing and destroying the target, and a Lua function as the callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include "framework/util/UtilTweens.h"
#include "platform/engine/core/Engine.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace Util = Tessaro::Util;
using engine::Vector3;

namespace {

// A camera stand-in with an orthographic size.
class OrthoCamera : public engine::Component {
 public:
  // This type is local to the test, so DOOrthoSize can only reach its size by being generic over
  // the camera type.
  float orthographicSize() const { return size; }
  void setOrthographicSize(float s) { size = s; }
  float size = 5;
};

// Holds for turns about the z axis only, where z and w are the sine and cosine of half the angle.
// The remainder brings the result into -180 to 180, so a turn of 300 reads as -60.
float ZAngle(engine::Quaternion q) { return std::remainder(2 * std::atan2(q.z, q.w) * 180 / 3.14159265f, 360.0f); }

// The counter is captured by reference and has to outlive the tween.
Util::TweenUpdate Counting(int& n) { return Util::TweenUpdate(std::function<void()>([&n] { ++n; })); }

struct UtilTweensTest : testing::Test {
  // Single ticks here last up to 1.5 seconds. A lower limit on the frame time would cut them short
  // and shift the expected values.
  UtilTweensTest() { engine.time().maximumDeltaTime = 10; }
  engine::Engine engine;
  engine::SceneObject* parent = engine.CreateSceneObject("parent");
  engine::SceneObject* object = engine.CreateSceneObject("object", parent);
  engine::Transform* t = object->transform();
};

TEST_F(UtilTweensTest, MoveIsLinearInWorldSpaceAndCallsItsUpdateEveryStep) {
  // The object follows its parent to x = 10. Half of the way to 20 is 15 in world space, which is
  // 5 relative to the parent.
  parent->transform()->setPosition({10, 0, 0});
  int updates = 0;
  auto tween = Util::DOMove(t, 20, 4, 0, 1.0f, Counting(updates));
  EXPECT_EQ(tween->ease(), engine::Ease::Linear);
  engine.Tick(0.25f);
  engine.Tick(0.25f);
  EXPECT_EQ(t->position(), (Vector3{15, 2, 0}));
  EXPECT_EQ(t->localPosition(), (Vector3{5, 2, 0}));
  EXPECT_EQ(updates, 2);
  engine.Tick(0.5f);
  EXPECT_EQ(t->position(), (Vector3{20, 4, 0}));
  EXPECT_FALSE(tween->isActive());
}

TEST_F(UtilTweensTest, ScaleAndOrthographicSize) {
  auto* camera = engine.CreateSceneObject("camera")->AddComponent<OrthoCamera>();
  int updates = 0;
  Util::DOScale(t, 3, 3, 1, 1.0f);
  Util::DOOrthoSize(camera, 9, 2.0f, Counting(updates));
  engine.Tick(0.5f);
  // Halfway from 1 to 3 is 2. The camera tween lasts 2 seconds, so it has done a quarter of the
  // way from 5 to 9 and stands at 6.
  EXPECT_EQ(t->localScale(), (Vector3{2, 2, 1}));
  EXPECT_FLOAT_EQ(camera->size, 6);
  engine.Tick(1.5f);
  EXPECT_FLOAT_EQ(camera->size, 9);
  // Two ticks, two updates: the step that ends the tween reports as well.
  EXPECT_EQ(updates, 2);
}

TEST_F(UtilTweensTest, RotateTakesTheShortWayAndBlendableTweensAddUp) {
  // 300 is the same as -60, so the short way to 20 is 80 degrees upward and its middle is -20. The
  // long way would pass through 160 instead.
  t->setEulerAngles({0, 0, 300});
  Util::DORotate(t, 0, 0, 20, 1.0f);
  engine.Tick(0.5f);
  EXPECT_NEAR(ZAngle(t->rotation()), -20, 1e-3);
  engine.Tick(0.5f);
  EXPECT_NEAR(ZAngle(t->rotation()), 20, 1e-3);

  engine::Transform* other = engine.CreateSceneObject("other")->transform();
  Util::DOBlendableMoveBy(other, 4, 0, 0, 1.0f, false);
  Util::DOBlendableMoveBy(other, 0, 2, 0, 0.5f, false);
  Util::DOBlendableRotateBy(other, 0, 0, 90, 1.0f);
  Util::DOBlendableRotateBy(other, 0, 0, 30, 1.0f);
  engine.Tick(0.5f);
  // After half a second the x move is at 2 of 4, and the shorter y move is already done at 2. Each
  // tween adds its own share instead of setting the position.
  EXPECT_EQ(other->position(), (Vector3{2, 2, 0}));
  engine.Tick(0.5f);
  EXPECT_EQ(other->position(), (Vector3{4, 2, 0}));
  // 90 and 30 add up; a tween that overwrote the other would end at one of the two.
  EXPECT_NEAR(ZAngle(other->rotation()), 120, 1e-3);
}

TEST_F(UtilTweensTest, BlendableMoveSnapsItsSteps) {
  Util::DOBlendableMoveBy(t, 10, 0, 0, 1.0f, true);
  engine.Tick(0.33f);
  // The exact place would be 3.3, and snapping makes it the whole number 3.
  EXPECT_EQ(t->position(), (Vector3{3, 0, 0}));
}

TEST_F(UtilTweensTest, ShakeReturnsToWhereItStarted) {
  t->setLocalPosition({1, 2, 3});
  auto tween = Util::DOShakePosition(t, 0.5f, 2, 10, 90, false, true);
  engine.Tick(0.1f);
  EXPECT_NE(t->localPosition(), (Vector3{1, 2, 3}));
  // Six ticks of 0.1 in total exceed the half second, so rounding in the sums cannot leave the
  // shake unfinished.
  for (int i = 0; i < 5; ++i) engine.Tick(0.1f);
  EXPECT_EQ(t->localPosition(), (Vector3{1, 2, 3}));
  EXPECT_TRUE(tween->isComplete());
}

TEST_F(UtilTweensTest, KillCountsAndCompleteSkipsCompletionCallbacks) {
  int completions = 0;
  Util::DOMove(t, 10, 0, 0, 1.0f)->OnComplete([&] { ++completions; });
  Util::DOScale(t, 2, 2, 2, 1.0f)->OnComplete([&] { ++completions; });
  engine.Tick(0.5f);
  // Both tweens jump to their end values without running OnComplete. They are finished afterwards,
  // so the following kill finds none.
  Util::DOComplete(t);
  EXPECT_EQ(t->position(), (Vector3{10, 0, 0}));
  EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(Util::DOKill(t, false), 0);

  Util::DOMove(t, 20, 0, 0, 1.0f)->OnComplete([&] { ++completions; });
  Util::DOMove(t, 30, 0, 0, 1.0f);
  engine.Tick(0.5f);
  const Vector3 halfway = t->position();
  // Both moves of the same transform are counted. Killing with false leaves the object where it
  // is, and the next tick must not move it.
  EXPECT_EQ(Util::DOKill(t, false), 2);
  engine.Tick(0.5f);
  EXPECT_EQ(t->position(), halfway);

  Util::DOMove(t, 40, 0, 0, 1.0f)->OnComplete([&] { ++completions; });
  EXPECT_EQ(Util::DOKill(t, true), 1);
  EXPECT_EQ(t->position(), (Vector3{40, 0, 0}));
  // Killing with true jumps to the end and does run OnComplete. The total of 1 also shows that the
  // earlier kill with false ran no callback.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Util::DOKill(nullptr, true), 0);
}

TEST_F(UtilTweensTest, TweensEndWithTheirObjectAndNeedOne) {
  int updates = 0;
  auto tween = Util::DOMove(t, 10, 0, 0, 1.0f, Counting(updates));
  engine.Tick(0.25f);
  engine.Destroy(object);
  engine.Tick(0.25f);
  // Only the tick before the destruction reported; the tween ends with its target instead of
  // writing to it.
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(tween->isActive());
  EXPECT_THROW(Util::DOMove(nullptr, 0, 0, 0, 1), std::invalid_argument);
  EXPECT_THROW(Util::DOOrthoSize(static_cast<OrthoCamera*>(nullptr), 1, 1), std::invalid_argument);
}

TEST_F(UtilTweensTest, AScriptFunctionIsTheUpdateCallback) {
  lua::State lua;
  testsupport::StackBalance balance(lua);
  auto results = lua.DoString("hits = 0; return function() hits = hits + 1 end", "tween");
  Util::TweenUpdate update(results.at(0).AsFunction());
  Util::DOScale(t, 2, 2, 2, 0.5f, update);
  for (int i = 0; i < 4; ++i) engine.Tick(0.25f);
  // Half a second takes two steps of 0.25. The other two ticks come after the end and must not
  // call the script.
  EXPECT_EQ(lua.DoString("return hits", "hits").at(0).AsNumber(), 2);
}

}  // namespace
