/*
 * Ties a component to its owner and the engine: switching it on or off reaches the engine's lists
 * only while the owner is active, and its routines run under the component as their owner.
 */
#include "platform/engine/core/Component.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

Component::Component() = default;
// The other fields keep their defaults, so a copy has no owner and goes through Awake and Start
// itself.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
  return !destroyed() && enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (enabled == enabled_ || destroyed()) return;
  enabled_ = enabled;
  // With an inactive owner, or before Awake, only the flag changes; Engine::Wake reads it later
  // and delivers OnEnable then.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  // Active in the hierarchy: the owner is in an engine's scene.
  auto& engine = *owner_->scene_;
  if (enabled)
    engine.Enable(*this);
  else
    engine.Disable(*this);
}

std::unique_ptr<Component> Component::Clone() const {
  auto copy = ComponentRegistry::Instance().Create(className());
  if (!copy) Log::Errorf("Cannot clone component {}: its class is not registered", className());
  return copy;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed()) {
    Log::Errorf("Routine cannot be started on destroyed component {}", className());
    return {};
  }
  return Engine::Get().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) { Engine::Get().routines().Stop(handle); }

void Component::StopAllRoutines() { Engine::Get().routines().StopOwnedBy(this); }

}  // namespace engine
