#pragma once
// Removes an effect once it has played out: when every particle system it watches
// has stopped, the callback runs and the object is deactivated (or destroyed).

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/effects/ParticleSystem.h"

class EffectAutoDestruction final : public engine::CloneableComponent<EffectAutoDestruction> {
 public:
  std::string_view className() const override { return "EffectAutoDestruction"; }

  std::vector<engine::Ref<engine::ParticleSystem>> m_particleSystems;
  std::function<void()> m_callback;
  bool m_bDestory = false;

  void Initialize(std::function<void()> callback, bool bDestory);

  void Start() override;
  void Update() override;

  // { "m_bDestory": false }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  EffectAutoDestruction() = default;

 protected:
  friend class engine::CloneableComponent<EffectAutoDestruction>;
  // A copy watches its own systems (found when it starts) and has no callback.
  EffectAutoDestruction(const EffectAutoDestruction& other)
      : engine::CloneableComponent<EffectAutoDestruction>(other), m_bDestory(other.m_bDestory) {}
};
