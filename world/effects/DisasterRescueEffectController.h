#pragma once
// The rescue effects of a disaster-rescue operation: under the child "s_<section>"
// every object is a position marker whose name carries its heading (LU, LD, RU,
// RD); each marker gets an effect instance loaded from the template of the
// operation's kind and that heading. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace engine {
class SceneObject;
}

class DisasterRescueEffectController final : public engine::CloneableComponent<DisasterRescueEffectController> {
 public:
  static constexpr int kEffectQueue = 3050;
  static constexpr int kLightQueue = 3060;
  static constexpr std::string_view kLightTag = "CarLight";

  std::string_view className() const override { return "DisasterRescueEffectController"; }

  // The effect instances shown, in creation order.
  std::vector<engine::Ref<engine::SceneObject>> curShowObjs;

  // Removes the shown effects, then loads one effect per marker of the section.
  // Loads of an earlier operation that complete later are dropped.
  void EffectStart(int manageType, int sectionId, bool showLight);
  // Removes every shown effect; loads still under way are dropped.
  void EffectEnd();

  // The heading suffix a marker's name stands for: "_LU", "_LD", "_RU", else "_RD".
  static std::string_view HeadingSuffix(std::string_view markerName);
  static std::string TemplateUri(int manageType, std::string_view markerName);

 private:
  void SetUp(engine::SceneObject& marker, engine::SceneObject& effectTemplate, bool showLight);
  uint64_t generation_ = 0;
};
