/*
 * Pushes the wanted Scale and Speed onto an effect's objects whenever they differ from
 * currentScale and currentSpeed, which record what was applied last. Update polls for both
 * differences; Awake applies the scale unconditionally, while the speed waits for an Update that
 * finds a difference. With AutoLoop set, a routine started on enabling switches the children off
 * and on and replays the animators every LoopTime seconds.
 */
#include "world/effects/EffectScale.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/engine/animation/Animator.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/effects/ParticleSystem.h"

// replay_ and baseWhileStopped_ are left out: the handle belongs to the source's routine, and the
// map is keyed by the ids of the source's objects.
EffectScale::EffectScale(const EffectScale& other)
    : engine::CloneableComponent<EffectScale>(other),
      Scale(other.Scale),
      currentScale(other.currentScale),
      Speed(other.Speed),
      currentSpeed(other.currentSpeed),
      AutoLoop(other.AutoLoop),
      LoopTime(other.LoopTime) {}

void EffectScale::Awake() { ApplyScale(); }

void EffectScale::OnEnable() {
  // The running() test keeps a second enabling from starting another loop beside the first.
  if (AutoLoop && LoopTime > 0 && !replay_.running()) replay_ = StartRoutine(Replay());
}

void EffectScale::Update() {
  if (!(Scale == currentScale)) ApplyScale();
  if (Speed != currentSpeed) ApplySpeed();
}

void EffectScale::ApplyScale() {
  engine::SceneObject* self = sceneObject();
  self->transform()->setLocalScale(Scale);
  for (auto& child : self->children()) {
    if (child->destroyed()) continue;
    // A direct child with a ParticleSystem gets Scale itself; any other is set to one, whatever
    // local scale it had.
    child->transform()->setLocalScale(child->GetComponent<engine::ParticleSystem>() ? Scale : engine::Vector3::one());
  }
  currentScale = Scale;
}

void EffectScale::ApplySpeed() {
  // The speeds follow the wanted factor: each change scales them by new / old, so
  // factors never pile up. A factor of 0 keeps what the speeds were at factor 1.
  const float from = currentSpeed;
  const float to = Speed;
  currentSpeed = Speed;
  auto apply = [&](engine::Object& item, float speed, auto&& set) {
    const uint64_t id = item.id();
    if (from == 0) {
      // An item missing from the map got no base when the factor became 0, so its present speed
      // counts as the base.
      auto it = baseWhileStopped_.find(id);
      set(it != baseWhileStopped_.end() ? it->second * to : speed * to);
      return;
    }
    // from is not 0 here. A speed of 3 at factor 1.5 has base 2, so a new factor of 0.5 sets 1.
    const float base = speed / from;
    if (to == 0) baseWhileStopped_[id] = base;
    set(base * to);
  };
  engine::SceneObject* self = sceneObject();
  for (auto* system : self->GetComponentsInChildren<engine::ParticleSystem>())
    apply(*system, system->simulationSpeed(), [system](float v) { system->setSimulationSpeed(v); });
  for (auto* animator : self->GetComponentsInChildren<engine::Animator>())
    if (animator->enabled())
      apply(*animator, animator->speed(), [animator](float v) { animator->setSpeed(v); });
  if (from == 0) baseWhileStopped_.clear();
}

engine::Routine EffectScale::Replay() {
  for (;;) {
    // LoopTime is read again each round, so a change takes effect from the next wait.
    if (LoopTime <= 0) co_return;  // no period: nothing to replay
    co_await engine::Seconds(LoopTime);
    engine::SceneObject* self = sceneObject();
    if (!self || self->destroyed()) co_return;
    std::vector<engine::Ref<engine::SceneObject>> children;
    // The loop below walks this separate list and tests each reference again, because switching an
    // object off can run code that destroys it or changes the children.
    for (auto& child : self->children()) children.emplace_back(child.get());
    for (auto& child : children) {
      if (!child) continue;
      child->SetActive(false);
      if (child) child->SetActive(true);
    }
    for (auto* animator : self->GetComponentsInChildren<engine::Animator>())
      if (animator->enabled()) animator->Play(0);
  }
}

void EffectScale::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  auto vec = [&](const char* key, engine::Vector3& out) {
    auto it = fields.find(key);
    if (it != fields.end() && it->is_array() && it->size() == 3)
      out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  };
  vec("Scale", Scale);
  vec("currentScale", currentScale);
  Speed = fields.value("Speed", Speed);
  // Loading both factors decides the first Update: Speed 2 with currentSpeed 1 doubles the speeds,
  // equal values leave them alone.
  currentSpeed = fields.value("currentSpeed", currentSpeed);
  AutoLoop = fields.value("AutoLoop", AutoLoop);
  LoopTime = fields.value("LoopTime", LoopTime);
}
