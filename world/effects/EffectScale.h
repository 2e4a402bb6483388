#pragma once
// Scales an effect and the particle systems directly under it, sets the speed of
// its particle systems and animators, and can replay it every few seconds.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Routine.h"

class EffectScale final : public engine::CloneableComponent<EffectScale> {
 public:
  std::string_view className() const override { return "EffectScale"; }

  engine::Vector3 Scale = engine::Vector3::one();
  engine::Vector3 currentScale = engine::Vector3::one();
  float Speed = 1;
  float currentSpeed = 1;
  bool AutoLoop = false;
  float LoopTime = 0;

  void Awake() override;
  // The replay starts here too, so an effect taken from a pool replays again.
  void OnEnable() override;
  void Update() override;

  // { "Scale": [x, y, z], "Speed": 1, "AutoLoop": false, "LoopTime": 0 }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  EffectScale() = default;

 protected:
  friend class engine::CloneableComponent<EffectScale>;
  EffectScale(const EffectScale& other);

 private:
  void ApplyScale();
  void ApplySpeed();
  engine::Routine Replay();

  engine::RoutineHandle replay_;
  // Speeds of the systems and animators (by object id) at factor 1, kept while the
  // factor is 0 so a later factor can be applied to them again.
  std::map<uint64_t, float> baseWhileStopped_;
};
