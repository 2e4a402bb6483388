#pragma once
// Engine objects and the weak handles that scripts and host code keep to them.
// A destroyed object reads as empty through every handle at once, even though its
// memory lives on until the end of the frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every handle to it; cleared when the object is destroyed.
struct ObjectLink {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  uint64_t id() const { return id_; }
  // The id as the engine hands it to scripts and animation events: 32 bits, unique
  // among the objects of a run.
  int GetInstanceID() const { return static_cast<int>(id_); }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // True from the moment Destroy is called on the object (or on its owner).
  bool destroyed() const { return link_->object == nullptr; }

  // The engine-facing class name ("Tessaro.LuaManager", "Texture2D"); used by
  // registries, logs and the script bindings.
  virtual std::string_view className() const { return "Object"; }

  // Object's text form as the engine prints it: "name (ClassName)".
  std::string ToString() const;

  const std::shared_ptr<detail::ObjectLink>& link() const { return link_; }

 protected:
  // A copy is a new object (own id and handles) carrying the same name; used when
  // templates are cloned.
  Object(const Object& other);

  // Called by the engine when the object is destroyed: handles go empty now.
  void MarkDestroyed() { link_->object = nullptr; }
  friend class Engine;
  friend class SceneObject;

 private:
  uint64_t id_;
  std::string name_;
  std::shared_ptr<detail::ObjectLink> link_;
};

// Weak handle. Reads as empty once the object is destroyed; compares by identity.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit from a raw pointer, like the engine
    if (object) {
      link_ = object->link();
      ptr_ = object;
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : link_(other.link_), ptr_(other.ptr_) {}

  T* get() const { return link_ && link_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // True when the handle was set and its object has since been destroyed.
  bool expired() const { return link_ && !link_->object; }
  void reset() {
    link_.reset();
    ptr_ = nullptr;
  }

  template <typename U>
  bool operator==(const Ref<U>& other) const {
    return get() == other.get();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  template <typename U>
  friend class Ref;
  template <typename U, typename V>
  friend Ref<U> RefCast(const Ref<V>& ref);

  std::shared_ptr<detail::ObjectLink> link_;
  T* ptr_ = nullptr;
};

// Checked down-cast of a handle; empty when the object is not a U.
template <typename U, typename V>
Ref<U> RefCast(const Ref<V>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace engine
