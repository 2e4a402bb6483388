/*
 * Runs shake tweens and checks the positions they hand to their setter. The fixture owns the
 * position that a tween reads and writes and keeps a list of the values written, so a test ticks
 * the engine and then compares that list with the resting point 5, 5, 5. Where only the planned
 * swings matter, a test reads path() and needs no frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/tween/ShakeTween.h"
#include "platform/engine/tween/TweenRunner.h"

using namespace engine;

namespace {

struct ShakeTweenTest : testing::Test {
  Engine engine;
  ShakeTweenTest() { engine.time().maximumDeltaTime = 10; }  // frames of any length count whole
  Vector3 position{5, 5, 5};
  std::vector<Vector3> seen;
  std::shared_ptr<ShakeTween> Shake(const ShakeSettings& settings, float duration = 1.0f) {
    auto t = TweenRunner::Get().Make<ShakeTween>([this] { return position; },
                                                 [this](const Vector3& v) {
                                                   position = v;
                                                   seen.push_back(v);
                                                 },
                                                 duration, settings, engine.random());
    t->SetEase(Ease::Linear);
    return t;
  }
};

TEST_F(ShakeTweenTest, StaysWithinItsStrengthAndReturnsToTheOrigin) {
  ShakeSettings s;
  s.strength = {2, 1, 0};
  s.vibrato = 10;
  auto t = Shake(s);
  EXPECT_EQ(t->path().size(), 12u) << "origin, ten swings, origin";
  // Twenty frames of 0.05 s make up the one second duration, so the last frame ends the tween back
  // at the origin.
  for (int i = 0; i < 20; ++i) engine.Tick(0.05f);
  ASSERT_FALSE(seen.empty());
  bool moved = false;
  for (auto v : seen) {
    EXPECT_LE(std::abs(v.x - 5), 2.0f + 1e-4f);
    EXPECT_LE(std::abs(v.y - 5), 1.0f + 1e-4f);
    EXPECT_EQ(v.z, 5.0f) << "an axis of strength 0 stays still";
    moved = moved || v.x != 5 || v.y != 5;
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(position, (Vector3{5, 5, 5}));
  EXPECT_TRUE(t->isComplete());
}

TEST_F(ShakeTweenTest, FadeOutShrinksTheSwingsAndTheSameSeedShakesTheSameWay) {
  ShakeSettings s;
  s.strength = {1, 1, 1};
  engine.random().Seed(7);
  auto a = Shake(s);
  // Seeding again just before the second shake replays the same random numbers; otherwise the
  // second shake would carry on from where the first one stopped drawing.
  engine.random().Seed(7);
  auto b = Shake(s);
  ASSERT_EQ(a->path().size(), b->path().size());
  for (size_t i = 0; i < a->path().size(); ++i) EXPECT_EQ(a->path()[i], b->path()[i]);
  const auto& p = a->path();
  // Index 1 is the first swing and size - 2 the last, since the path opens and closes with the
  // origin.
  EXPECT_GT(p[1].magnitude(), p[p.size() - 2].magnitude() * 5);
}

TEST_F(ShakeTweenTest, SnappingGivesWholeNumbers) {
  ShakeSettings s;
  s.strength = {3, 3, 3};
  s.snapping = true;
  Shake(s);
  // Seven frames of 0.13 s reach 0.91 s, so the values seen come from the running shake and not
  // from its end.
  for (int i = 0; i < 7; ++i) engine.Tick(0.13f);
  for (auto v : seen) {
    EXPECT_EQ(v.x, std::round(v.x));
    EXPECT_EQ(v.y, std::round(v.y));
  }
}

}  // namespace
