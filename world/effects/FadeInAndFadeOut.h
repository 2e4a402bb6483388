#pragma once
// Fades a sprite object (a car's direction model) in or out, a little every frame,
// while IsFadeIn or IsFadeOut is set: the alpha of its sprite material's colour
// rises by half the frame time (in) or falls by 0.3 of it (out); objects tagged
// "CarLight" at or below it take that colour one step further. A fade in shows the
// objects named "...uieffect..." (and "...night..." when isNight is set), a fade out
// hides both. A flag clears itself on the first frame that finds the alpha outside
// 0 to 1, so the last step may overshoot by one frame's step. Main thread only.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace engine {
class SceneObject;
}

class FadeInAndFadeOut final : public engine::CloneableComponent<FadeInAndFadeOut> {
 public:
  static constexpr std::string_view kColorProperty = "_Color";
  static constexpr std::string_view kCarLightTag = "CarLight";
  static constexpr float kFadeInRate = 0.5f;
  static constexpr float kFadeOutRate = -0.3f;

  std::string_view className() const override { return "FadeInAndFadeOut"; }

  bool IsFadeIn = false;
  bool IsFadeOut = false;
  // Whether the map is at night, set by the car code with the fade flags: the night
  // lights come back with a fade in only then.
  bool isNight = false;

  void Update() override;

 private:
  // One step of rate × frame time; false when the alpha was already outside 0 to 1.
  bool Step(float rate, bool show);
};
