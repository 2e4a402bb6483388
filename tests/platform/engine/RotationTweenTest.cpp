/*
 * Runs rotation tweens on a real transform and checks its angle about z at chosen moments. The
 * helpers To and By create linear tweens through the shared TweenRunner, which Engine::Tick then
 * advances; with linear easing, half the duration means half the turn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/tween/RotationTween.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/tween/TweenRunner.h"

using namespace engine;

namespace {

// Angle about z (degrees, -180..180) of a rotation about z.
float ZAngle(Quaternion q) { return 2 * std::atan2(q.z, q.w) * 180 / 3.14159265f; }
// Twice atan2 can reach 360 either way, so one orientation may read as 270 or as -90; remainder
// maps both to -90.
float Wrap(float degrees) { return std::remainder(degrees, 360.0f); }

struct RotationTweenTest : testing::Test {
  Engine engine;
  RotationTweenTest() { engine.time().maximumDeltaTime = 10; }  // frames of any length count whole
  // Needs engine to be declared above it, since members are initialized in order.
  Transform* t = engine.CreateSceneObject("o")->transform();
  std::shared_ptr<RotationTween> To(Vector3 euler, float duration) {
    auto tw = TweenRunner::Get().Make<RotationTween>([this] { return t->rotation(); },
                                                     [this](const Quaternion& q) { t->setRotation(q); },
                                                     Quaternion::Euler(euler), duration, t);
    tw->SetEase(Ease::Linear);
    return tw;
  }
  std::shared_ptr<RotateByTween> By(Vector3 euler, float duration) {
    auto tw = TweenRunner::Get().Make<RotateByTween>([this] { return t->rotation(); },
                                                     [this](const Quaternion& q) { t->setRotation(q); }, euler,
                                                     duration, t);
    tw->SetEase(Ease::Linear);
    return tw;
  }
};

TEST_F(RotationTweenTest, TurnsToTheEndByTheShortestWay) {
  t->setEulerAngles({0, 0, 350});
  // From 350 to 10 the short way is 20 degrees, so halfway is 0; the long way would pass 180.
  To({0, 0, 10}, 1.0f);
  engine.Tick(0.5f);
  EXPECT_NEAR(Wrap(ZAngle(t->rotation())), 0, 1e-3) << "through 0, not through 180";
  engine.Tick(0.5f);
  EXPECT_NEAR(Wrap(ZAngle(t->rotation())), 10, 1e-3);
}

TEST_F(RotationTweenTest, RotateByTweensBlendAndAddUpExactly) {
  By({0, 0, 90}, 1.0f);
  By({0, 0, 60}, 0.5f);
  engine.Tick(0.25f);
  // After 0.25 s the first tween has done a quarter of 90 and the second half of 60. Each adds its
  // own share, so neither overwrites the other.
  EXPECT_NEAR(ZAngle(t->rotation()), 22.5f + 30, 1e-3);
  engine.Tick(0.75f);
  EXPECT_NEAR(Wrap(ZAngle(t->rotation())), 150, 1e-3);
  EXPECT_EQ(TweenRunner::Get().count(), 0u);
}

TEST_F(RotationTweenTest, RotateByTurnsBeyondAHalfTurn) {
  // A tween to a target orientation would take the short way, -90, and stand at -45 halfway
  // instead of 135.
  auto tw = By({0, 0, 270}, 1.0f);
  engine.Tick(0.5f);
  EXPECT_NEAR(Wrap(ZAngle(t->rotation())), 135, 1e-3);
  tw->Complete();
  EXPECT_NEAR(Wrap(ZAngle(t->rotation())), -90, 1e-3);
}

}  // namespace
