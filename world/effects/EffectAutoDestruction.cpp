/*
 * Polls the particle systems gathered at start and, once none is still playing, runs the callback
 * before removing the object.
 */
#include "world/effects/EffectAutoDestruction.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"

// Overrides the m_bDestory read from the template fields.
void EffectAutoDestruction::Initialize(std::function<void()> callback, bool bDestory) {
  m_callback = std::move(callback);
  m_bDestory = bDestory;
}

void EffectAutoDestruction::Start() {
  // Systems listed before the start are discarded. If the search finds none, the first update
  // already finishes the effect.
  m_particleSystems.clear();
  for (auto* system : sceneObject()->GetComponentsInChildren<engine::ParticleSystem>())
    m_particleSystems.emplace_back(system);
}

void EffectAutoDestruction::Update() {
  // A system destroyed since counts as stopped.
  for (auto& system : m_particleSystems)
    if (system && !system->isStopped()) return;
  // Taken before the callback runs, so that its removal of this component can be noticed before
  // any member is touched again.
  engine::Ref<EffectAutoDestruction> self(this);
  if (m_callback) {
    auto callback = m_callback;  // the callback may replace or clear it
    callback();
    if (!self) return;  // the callback removed the effect itself
  }
  engine::SceneObject* object = sceneObject();
  if (!object || object->destroyed()) return;
  if (m_bDestory)
    engine::Engine::Get().Destroy(object);
  else
    object->SetActive(false);
}

void EffectAutoDestruction::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  m_bDestory = fields.value("m_bDestory", m_bDestory);
}
