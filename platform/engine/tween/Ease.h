#pragma once
// The standard ease curves of tweens. Evaluate maps the linear progress t (0 to 1)
// of a tween to the eased progress; Back and Elastic overshoot below 0 and above 1.

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The curve a tween takes when nobody sets one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress at t; t outside 0..1 is clamped. Every curve gives 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

}  // namespace engine
