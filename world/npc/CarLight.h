#pragma once
// The headlight of a car's direction model: at its first frame it loads the
// headlight object, places it under the model and turns it for the heading in the
// model's name. The car's manager takes it into its lights, so it follows night and
// day. Main thread only.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace world {

class CarLight final : public engine::CloneableComponent<CarLight> {
 public:
  static constexpr std::string_view kTemplateUri = "Model/Npc/npc@CarLight";
  static constexpr std::string_view kObjectName = "CarLight";
  static constexpr int kQueue = 3051;

  std::string_view className() const override { return "CarLight"; }

  engine::Ref<engine::SceneObject> carLightObj;
  bool showLight = false;

  void Start() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  // Shows or hides the headlight, now when it exists and once it is made otherwise.
  void SetCarLight(bool value);

  struct Placement {
    bool placed = false;  // false: the headlight stays as instantiated
    engine::Vector3 localPosition;
    bool turned = false;
    engine::Vector3 worldEuler;
  };
  // Where the headlight goes for a model's name: the first of LU, RU, LD, RD it contains.
  static Placement PlacementFor(std::string_view modelName);

 private:
  void SetUp(const engine::SceneObject& lightTemplate);
};

}  // namespace world
