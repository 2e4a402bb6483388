/*
 * Finds and clears scene objects through their transforms. The scene-object overloads forward to
 * the transform ones, and Peer is Child run from the parent, whose null check covers an object
 * without one.
 */
#include "framework/util/UtilHierarchy.h"

namespace Tessaro::Util {

engine::SceneObject* Child(engine::Transform* go, std::string_view subnode) {
  if (!go || go->destroyed()) return nullptr;
  engine::Transform* found = go->Find(subnode);
  return found ? found->sceneObject() : nullptr;
}

engine::SceneObject* Child(engine::SceneObject* go, std::string_view subnode) {
  return go && !go->destroyed() ? Child(go->transform(), subnode) : nullptr;
}

engine::SceneObject* Peer(engine::Transform* go, std::string_view subnode) {
  if (!go || go->destroyed()) return nullptr;
  return Child(go->parent(), subnode);
}

engine::SceneObject* Peer(engine::SceneObject* go, std::string_view subnode) {
  return go && !go->destroyed() ? Peer(go->transform(), subnode) : nullptr;
}

void ClearChild(engine::Transform* go) {
  if (!go || go->destroyed()) return;
  // Counting down keeps the remaining indexes valid whether or not Destroy detaches a child at
  // once.
  for (size_t i = go->childCount(); i-- > 0;) engine::Engine::Get().Destroy(go->GetChild(i)->sceneObject());
}

}  // namespace Tessaro::Util
