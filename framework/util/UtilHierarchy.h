#pragma once
// Scene-hierarchy helpers of Tessaro.Util: descendants by a relative path of names
// joined by '/', siblings by path, clearing children, and typed component helpers.
// None for a missing object. Main thread.

#include <string_view>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"

namespace Tessaro::Util {

// The descendant at the path, or none.
engine::SceneObject* Child(engine::SceneObject* go, std::string_view subnode);
engine::SceneObject* Child(engine::Transform* go, std::string_view subnode);
// The object at the path under the object's parent; none without a parent.
engine::SceneObject* Peer(engine::SceneObject* go, std::string_view subnode);
engine::SceneObject* Peer(engine::Transform* go, std::string_view subnode);
// Destroys every direct child's scene object, last child first.
void ClearChild(engine::Transform* go);

// Native: removes every T of the object, then adds a new T and answers it.
template <typename T>
T* Add(engine::SceneObject* go) {
  if (!go) return nullptr;
  for (T* old : go->GetComponents<T>()) engine::Engine::Get().Destroy(old);
  return go->AddComponent<T>();
}
template <typename T>
T* Add(engine::Transform* go) {
  return go ? Add<T>(go->sceneObject()) : nullptr;
}

// Native: the T on the descendant at the path, or none.
template <typename T>
T* Get(engine::SceneObject* go, std::string_view subnode) {
  engine::SceneObject* child = Child(go, subnode);
  return child ? child->GetComponent<T>() : nullptr;
}
template <typename T>
T* Get(engine::Transform* go, std::string_view subnode) {
  return go ? Get<T>(go->sceneObject(), subnode) : nullptr;
}
template <typename T>
T* Get(engine::Component* go, std::string_view subnode) {
  return go ? Get<T>(go->sceneObject(), subnode) : nullptr;
}

}  // namespace Tessaro::Util
