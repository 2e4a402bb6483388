#pragma once
// Fades a car's direction model in or out, frame by frame, with its light sprites,
// and switches its effect and night nodes on (fading in) or off (fading out). The
// car sets and clears the two flags. Main thread only.

#include <string_view>

#include "platform/engine/core/Component.h"

namespace world {

class FadeInAndFadeOut final : public engine::CloneableComponent<FadeInAndFadeOut> {
 public:
  static constexpr std::string_view kColorProperty = "_Color";
  static constexpr float kFadeInRate = 0.5f;    // alpha per second
  static constexpr float kFadeOutRate = -0.3f;

  std::string_view className() const override { return "FadeInAndFadeOut"; }

  bool IsFadeIn = false;
  bool IsFadeOut = false;

  void Update() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  // Effect nodes ("uieffect" in the name) are switched with the fade; night nodes
  // ("night") only while the map is at night.
  static bool IsEffectNode(std::string_view name, bool night);

 private:
  // One step; false when the alpha has left 0..1 and the fade is over.
  bool Step(float rate, bool show);
};

}  // namespace world
