/*
 * Keeps the tree of scene objects and the components on them, and tells the engine when an
 * object's effective active state changes. A parent owns its children and an object its components
 * through unique_ptr; parent_, transform_ and scene_ are plain back pointers. While scene_ is
 * null, nothing here wakes a component or activates a tree. Once it is set, Attach, SetActive and
 * AddChild hand that work to the engine.
 */
#include "platform/engine/core/SceneObject.h"

#include <algorithm>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"

namespace engine {

// The transform is placed directly, not through Attach, so it is the first component and exists
// before others can be added.
SceneObject::SceneObject(std::string name) : Object(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform->owner_ = this;
  transform_ = transform.get();
  components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() = default;

std::unique_ptr<SceneObject> SceneObject::CreateDetached(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::activeInHierarchy() const {
  if (!scene_ || destroyed()) return false;
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active == activeSelf_ || destroyed()) return;
  // The effective state changes in two cases: the object is active in the hierarchy now, or it is
  // being switched on under an active parent or as a scene root. Switching on a child of an
  // inactive parent only stores the flag.
  if (!activeInHierarchy() && !(active && scene_ && (!parent_ || parent_->activeInHierarchy()))) {
    activeSelf_ = active;  // no change of the effective state: no callbacks
    return;
  }
  auto& engine = *scene_;
  if (active) {
    activeSelf_ = true;
    engine.ActivateTree(*this);
  } else {
    // The flag is cleared afterwards, so the object still counts as active while DeactivateTree
    // starts its work; activation sets it first for the same reason.
    engine.DeactivateTree(*this);
    activeSelf_ = false;
  }
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
  if (destroyed()) {
    Log::Errorf("Cannot add {} to destroyed object {}", component->className(), name());
    return nullptr;
  }
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  // Waking comes last, when the owner and the list entry are in place for code that looks the
  // component up.
  if (activeInHierarchy()) scene_->Wake(*raw);
  return raw;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  return component ? Attach(std::move(component)) : nullptr;
}

Component* SceneObject::AddComponent(std::string_view className) {
  auto component = ComponentRegistry::Instance().Create(className);
  if (!component) {
    Log::Errorf("AddComponent: no component class named {}", className);
    return nullptr;
  }
  return Attach(std::move(component));
}

Component* SceneObject::GetComponent(std::string_view className) const {
  for (auto& c : components_) {
    std::string_view own = c->className();
    if (own == className) return c.get();
    // Only the part after the last dot is the short name: "A.B.Main" answers to "Main" but not to
    // "B.Main".
    auto dot = own.rfind('.');
    if (dot != std::string_view::npos && own.substr(dot + 1) == className) return c.get();
  }
  return nullptr;
}

bool SceneObject::SendMessage(std::string_view operation, std::string_view argument) {
  bool received = false;
  // Goes by index and reads the size anew, since a receiver may add components and make the vector
  // reallocate; those added are then reached too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed()) continue;
    try {
      // The call stands left of ||, so later components still get the message after one has
      // accepted it.
      received = c->ReceiveMessage(operation, argument) || received;
    } catch (const std::exception& e) {
      received = true;
      Log::Errorf("Exception in {}.{}: {}", c->className(), operation, e.what());
    }
  }
  return received;
}

void SceneObject::AdoptChild(std::unique_ptr<SceneObject> child, size_t index) {
  child->parent_ = this;
  // An index past the end appends.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

// Searches direct children only and gives ownership to the caller, or null when there is no match;
// scene_ is left unchanged.
std::unique_ptr<SceneObject> SceneObject::ReleaseChild(SceneObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  auto owned = std::move(*it);
  children_.erase(it);
  owned->parent_ = nullptr;
  return owned;
}

void SceneObject::SetInScene(Engine& engine) {
  scene_ = &engine;
  for (auto& child : children_) child->SetInScene(engine);
}

void SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  if (scene_) {
    scene_->AddToScene(std::move(child), this);
    return;
  }
  AdoptChild(std::move(child), children_.size());
}

std::vector<SceneObject*> SceneObject::Descendants(bool activeOnly) const {
  std::vector<SceneObject*> out;
  // The second argument leaves this object out, and returning true keeps the walk going to its
  // end.
  VisitSubtree(!activeOnly, false, [&](const SceneObject& o) {
    out.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  return out;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
  for (auto& child : children_)
    if (!child->destroyed() && child->name() == name) return child.get();
  return nullptr;
}

}  // namespace engine
