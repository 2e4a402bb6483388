/*
 * Clones a template and keeps the idle clones on a stack, with their ids in a set beside it.
 * AddObjectToPool and PopIdle are the two places where an instance becomes idle or active, and
 * each updates the stack and the set together. Instances that were handed out are not tracked;
 * they count again once ReturnObjectToPool accepts them.
 */
#include "framework/managers/SceneObjectPool.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace Tessaro {

SceneObjectPool::SceneObjectPool(std::string poolName, engine::SceneObject* poolObjectPrefab, int initialCount,
                                 int maxSize, engine::Transform* pool)
    : maxSize(maxSize), poolSize(initialCount), poolName(std::move(poolName)), poolRoot(pool),
      poolObjectPrefab_(poolObjectPrefab) {
  // maxSize is not consulted here: an initialCount of 5 with a maxSize of 3 still makes five
  // instances.
  for (int i = 0; i < initialCount; ++i)
    if (auto* po = NewObjectInstance()) AddObjectToPool(po);
}

engine::SceneObject* SceneObjectPool::NewObjectInstance() {
  auto* prefab = poolObjectPrefab_.get();
  if (!prefab) {
    engine::Log::Errorf("Pool {} has lost its template; no instance is made", poolName);
    return nullptr;
  }
  return engine::Engine::Get().Instantiate(*prefab, poolRoot ? poolRoot->sceneObject() : nullptr);
}

void SceneObjectPool::AddObjectToPool(engine::SceneObject* po) {
  po->SetActive(false);
  // An instance that was moved elsewhere while in use comes back under the root; one already there
  // is left alone.
  if (auto* root = poolRoot.get(); root && po->transform()->parent() != root) po->transform()->SetParent(root, false);
  availableObjStack.emplace_back(po);
  idleIds_.insert(po->id());
}

void SceneObjectPool::DropDestroyed() {
  // Ids are never reused, so the id of a destroyed instance may stay in idleIds_.
  std::erase_if(availableObjStack, [](const engine::Ref<engine::SceneObject>& ref) { return !ref; });
}

size_t SceneObjectPool::idleCount() {
  DropDestroyed();
  return availableObjStack.size();
}

engine::SceneObject* SceneObjectPool::PopIdle() {
  // Entries whose object was destroyed while idle go first, so the top of the stack can be used
  // without a null test.
  DropDestroyed();
  if (availableObjStack.empty()) return nullptr;
  engine::SceneObject* po = availableObjStack.back().get();
  availableObjStack.pop_back();
  idleIds_.erase(po->id());
  po->SetActive(true);
  return po;
}

engine::SceneObject* SceneObjectPool::GetNextAvailableObject() {
  if (idleCount() == 0) {
    // With poolSize 2 and maxSize 3, the first growth raises poolSize to 3; the next one logs the
    // error, leaves it at 3 and still makes an instance.
    if (poolSize < maxSize)
      poolSize += 1;
    else
      engine::Log::Error(poolName + " exceeding maximum limit size");
    // The new instance goes through the stack as well, so PopIdle activates it just like a reused
    // one. Without a template the stack stays empty and PopIdle returns null.
    if (auto* po = NewObjectInstance()) AddObjectToPool(po);
  }
  return PopIdle();
}

engine::SceneObject* SceneObjectPool::TakeIdleWithoutGrowing() {
  if (auto* po = PopIdle()) return po;
  engine::Log::Warning("No object available & cannot grow pool: " + poolName);
  return nullptr;
}

void SceneObjectPool::ReturnObjectToPool(std::string_view name, engine::SceneObject* po) {
  if (name != poolName) {
    engine::Log::Errorf("Trying to add object to incorrect pool {} ", poolName);
    return;
  }
  if (!po || po->destroyed()) {
    engine::Log::Warning("Trying to return a missing or destroyed object to pool " + poolName);
    return;
  }
  // An instance on the stack twice would be handed to two users at once.
  if (idleIds_.contains(po->id())) {
    engine::Log::Warningf("Object {} is already idle in pool {}", po->name(), poolName);
    return;
  }
  AddObjectToPool(po);
}

}  // namespace Tessaro
