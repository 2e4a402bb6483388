/*
 * Every easing curve is checked through the single function Evaluate, first for the limits they
 * all share, then against hand-computed values, and last for the symmetry of the in-out curves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/tween/Ease.h"

using engine::Ease;
using engine::Evaluate;

namespace {

// The shared limits are tested only for curves listed here, so a new Ease value has to be added.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,     Ease::OutSine,      Ease::InOutSine,  Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,    Ease::OutCubic,     Ease::InOutCubic, Ease::InQuart,   Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,     Ease::InOutQuint, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc,  Ease::InBack,    Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic,   Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
  for (Ease e : kAll) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
    // Exact, unlike the start, so an animation lands precisely on its final value. Input outside 0
    // to 1 behaves like the nearer end.
    EXPECT_EQ(Evaluate(e, 1), 1.0f);
    EXPECT_NEAR(Evaluate(e, -3), 0, 1e-6);
    EXPECT_EQ(Evaluate(e, 7), 1.0f);
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    double expected;
  };
  // An out curve is its in curve turned round, 1 - in(1 - t): InQuad at 0.5 is 0.25, so OutQuad is
  // 0.75. An in-out curve squeezes both into halves: InOutQuad at 0.25 is 2 * 0.0625 = 0.125.
  // InExpo at 0.5 is 2 to the power of -5, or 1/32.
  const std::vector<Case> cases = {
      {Ease::Linear, 0.25f, 0.25},
      {Ease::InQuad, 0.5f, 0.25},
      {Ease::OutQuad, 0.5f, 0.75},
      {Ease::InOutQuad, 0.25f, 0.125},
      {Ease::InOutQuad, 0.75f, 0.875},
      {Ease::InCubic, 0.5f, 0.125},
      {Ease::OutCubic, 0.5f, 0.875},
      {Ease::InOutCubic, 0.25f, 0.0625},
      {Ease::InQuart, 0.5f, 0.0625},
      {Ease::OutQuint, 0.5f, 1 - 1.0 / 32},
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5)},
      {Ease::InExpo, 0.5f, 1.0 / 32},
      {Ease::OutExpo, 0.5f, 1 - 1.0 / 32},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75)},
      {Ease::InBack, 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},  // dips below 0
      {Ease::OutBack, 0.5f, 1 - (2.70158 * 0.125 - 1.70158 * 0.25)},
      {Ease::OutBounce, 0.5f, 0.765625},
      {Ease::InBounce, 0.5f, 1 - 0.765625},
      {Ease::OutElastic, 0.5f, 1.015625},  // overshoots above 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The tolerance is needed because Evaluate's result is compared with values computed in
    // double.
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5);
  }
}

TEST(Ease, InOutCurvesPassTheMiddleAndMirrorTheirHalves) {
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart, Ease::InOutQuint,
                 Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_NEAR(Evaluate(e, 0.5f), 0.5, 1e-5);
    // Points at equal distance from the middle must add up to 1. For InOutQuad, 0.25 gives 0.125
    // and 0.75 gives 0.875.
    for (float t : {0.1f, 0.3f, 0.45f}) EXPECT_NEAR(Evaluate(e, t) + Evaluate(e, 1 - t), 1.0, 1e-5);
  }
}

}  // namespace
