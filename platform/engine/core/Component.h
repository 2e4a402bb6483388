#pragma once
// Components: the units of behaviour attached to scene objects. The engine calls
// the lifecycle hooks below; a hook that throws is logged and the frame goes on.

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string_view>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class AssetResolver;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  std::string_view className() const override { return "Component"; }

  SceneObject* sceneObject() const { return owner_; }
  Transform* transform() const;

  // Every component can be switched off; a disabled one gets no per-frame calls.
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle. Awake runs inside AddComponent when the object is active (otherwise on
  // first activation); Start runs before the first Update; OnDisable and OnDestroy
  // of a destroyed component run at the end of the frame.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // 2D contacts, raised by the physics step on the components of a collider's
  // object. A collision record is fresh for each side of each contact and may be
  // kept after the call.
  virtual void OnCollisionEnter2D(const std::shared_ptr<const Collision2D>& collision) {}
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}
  // A press (pointer down) on a collider of this component's object.
  virtual void OnMouseDown() {}

  // A message sent by operation name (the engine's send-message); true when this
  // component has an operation of that name.
  virtual bool ReceiveMessage(std::string_view operation, std::string_view argument) { return false; }

  // Templates: a component built from a description reads its own fields; a cloned
  // template copies its state. Components that appear in templates override Clone
  // (CloneableComponent does it through the copy constructor).
  virtual void Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {}
  virtual std::unique_ptr<Component> Clone() const;

  // Routines run on this component and stop when it is destroyed or its object
  // is deactivated. The first step runs inside this call.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  Component(const Component& other);  // for Clone: same state, new identity, unattached

 private:
  friend class SceneObject;
  friend class Engine;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not
  int slot_ = -1;                 // index in the frame loop's list, -1 when not listed
};

// Clone through the derived class's copy constructor.
template <typename Derived, typename Base = Component>
class CloneableComponent : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::unique_ptr<Component>(new Derived(static_cast<const Derived&>(*this)));
  }

 protected:
  CloneableComponent() = default;
  CloneableComponent(const CloneableComponent&) = default;
};

}  // namespace engine
