#pragma once
// Scene objects: named nodes of the scene tree that own their components and
// children. An object outside the scene (a template) never wakes its components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace engine {

class Transform;
class Engine;

class SceneObject final : public Object {
 public:
  // A detached object: not in the scene, owned by the caller. Engine::AddToScene
  // (or Instantiate) puts it into the scene.
  static std::unique_ptr<SceneObject> CreateDetached(std::string name);
  ~SceneObject() override;

  std::string_view className() const override { return "SceneObject"; }

  Transform* transform() const { return transform_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject* root();
  // Appends a detached object as the last child (building templates); into the
  // scene when this object is in it.
  void AddChild(std::unique_ptr<SceneObject> child);

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool inScene() const { return scene_ != nullptr; }

  // Marks a root object to survive scene loads (the engine's don't-destroy-on-load).
  bool keepAcrossSceneLoads() const { return keepAcrossLoads_; }

  // Components. AddComponent wakes the component at once when the object is active.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  // By registered class name (full or short); none when the name is unknown.
  Component* AddComponent(std::string_view className);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First component of T on this object or below it, parents before children
  // (pre-order); only active objects unless includeInactive. A template (not in the
  // scene) counts as active.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, true, [&](const SceneObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  // Every component of T on this object and below it, in pre-order.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, true, [&](const SceneObject& o) {
      for (auto& c : o.components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      return true;
    });
    return out;
  }
  // Every object below this one (not itself), parents before children; inactive
  // ones too unless activeOnly.
  std::vector<SceneObject*> Descendants(bool activeOnly = false) const;
  // The first direct child of that name, active or not; none without.
  SceneObject* FindChild(std::string_view name) const;

  // By class name (full or short).
  Component* GetComponent(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Sends an operation by name to every component; true when one of them has it.
  bool SendMessage(std::string_view operation, std::string_view argument = {});

 private:
  friend class Engine;
  friend class Component;
  friend class Transform;
  explicit SceneObject(std::string name);

  Component* Attach(std::unique_ptr<Component> component);
  // Pre-order walk; visit returns false to stop. Inactive branches are skipped
  // unless includeInactive.
  template <typename F>
  bool VisitSubtree(bool includeInactive, bool includeSelf, F&& visit) const {
    if (!includeInactive && scene_ && !activeInHierarchy()) return true;
    return VisitFrom(includeInactive, includeSelf, visit);
  }
  template <typename F>
  bool VisitFrom(bool includeInactive, bool includeSelf, F& visit) const {
    if (destroyed()) return true;
    if (includeSelf && !visit(*this)) return false;
    for (size_t i = 0; i < children_.size(); ++i) {
      const SceneObject& child = *children_[i];
      if (!includeInactive && !child.activeSelf_) continue;
      if (!child.VisitFrom(includeInactive, true, visit)) return false;
    }
    return true;
  }
  void AdoptChild(std::unique_ptr<SceneObject> child, size_t index);
  std::unique_ptr<SceneObject> ReleaseChild(SceneObject* child);
  void SetInScene(Engine& engine);

  Transform* transform_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Engine* scene_ = nullptr;  // the engine whose scene holds this object
  bool keepAcrossLoads_ = false;
};

}  // namespace engine
