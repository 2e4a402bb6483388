/*
 * Stores only local position, rotation and scale, and works out world values on each call by
 * recursing up through the parents, so a change to an ancestor shows at once. The tree belongs to
 * the scene objects: parent, child and sibling queries go through them, and a change of parent is
 * handed to the engine. World setters convert through the parent as it stands at that moment, so
 * move ancestors before placing their descendants.
 */
#include "platform/engine/core/Transform.h"

#include <algorithm>
#include <limits>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
  auto* p = sceneObject()->parent();
  return p ? p->transform() : nullptr;
}

size_t Transform::childCount() const { return sceneObject()->children().size(); }

Transform* Transform::GetChild(size_t index) const {
  auto& children = sceneObject()->children();
  return index < children.size() ? children[index]->transform() : nullptr;
}

// Takes the first child with a matching name at each level and does not go back: with two children
// named "a", only the first is searched for "a/b". An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const SceneObject* current = sceneObject();
  while (!path.empty()) {
    auto slash = path.find('/');
    auto name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const SceneObject* next = nullptr;
    for (auto& child : current->children())
      if (child->name() == name) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return current->transform();
}

int Transform::GetSiblingIndex() const {
  auto* p = sceneObject()->parent();
  auto& siblings = p ? p->children() : Engine::Get().roots();
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == sceneObject()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* p = sceneObject()->parent();
  if (!p) return;  // root order carries no meaning here
  auto& siblings = p->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == sceneObject(); });
  // Ownership is taken out of the slot first, so that erasing the slot does not destroy the
  // object.
  auto owned = std::move(*it);
  siblings.erase(it);
  // The index counts in the list after removal: in A B C, moving A to 1 gives B A C. A negative
  // index means the front and one past the end means last.
  size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  SceneObject* self = sceneObject();
  SceneObject* target = newParent ? newParent->sceneObject() : nullptr;
  if (target == self->parent()) return;
  // The walk starts at the target itself, so parenting an object to itself is refused too.
  for (auto* p = target; p; p = p->parent())
    if (p == self) {
      Log::Error("SetParent: an object cannot become a child of its own descendant");
      return;
    }
  if (target && target->inScene() != self->inScene()) {
    Log::Error("SetParent: scene objects and templates cannot be mixed");
    return;
  }
  // World values derive from the parent chain, so they must be read before Reparent changes it.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Engine::Get().Reparent(*self, target);
  if (keepWorld) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
    localScale_ = Vector3::InverseScale(worldScale, parentScale);
  }
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quaternion world) {
  const Transform* p = parent();
  localRotation_ = p ? p->rotation().inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then translate; InverseTransformPoint undoes these steps in reverse, so
  // the two must change together.
  Vector3 v = rotation().Rotate(Vector3::Scale(local, lossyScale()));
  return v + position();
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 v = rotation().inverse().Rotate(world - position());
  return Vector3::InverseScale(v, lossyScale());
}

std::unique_ptr<Component> Transform::Clone() const {
  auto copy = std::make_unique<Transform>();
  copy->localPosition_ = localPosition_;
  copy->localRotation_ = localRotation_;
  copy->localScale_ = localScale_;
  return copy;
}

}  // namespace engine
