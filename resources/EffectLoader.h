#pragma once
// Instantiates its effect templates under itself when it wakes. Templates name them
// in "Effects": [ "bundle@asset", ... ].

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/SceneObject.h"

class EffectLoader : public engine::CloneableComponent<EffectLoader> {
 public:
  std::string_view className() const override { return "EffectLoader"; }
  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  std::vector<engine::Ref<engine::SceneObject>> Effects;
};
