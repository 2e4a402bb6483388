#pragma once
// A pool of scene objects cloned from one template. Idle instances are inactive
// children of the pool root, kept on a last-in-first-out stack.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"

namespace Tessaro {

class SceneObjectPool {
 public:
  // Makes initialCount instances at once (none for 0 or less).
  SceneObjectPool(std::string poolName, engine::SceneObject* poolObjectPrefab, int initialCount, int maxSize,
                  engine::Transform* pool);

  // An active instance. An empty pool grows by one; past maxSize the growth is
  // logged as an error and happens all the same. None only when the template is gone.
  engine::SceneObject* GetNextAvailableObject();

  // Puts an instance back when poolName is this pool's own name. Nil, destroyed and
  // already idle objects are refused with a warning.
  void ReturnObjectToPool(std::string_view poolName, engine::SceneObject* po);

  // The top idle instance, activated; none (with a warning) when there is none.
  // Never grows the pool.
  engine::SceneObject* TakeIdleWithoutGrowing();

  int maxSize = 0;
  int poolSize = 0;
  std::string poolName;
  engine::Ref<engine::Transform> poolRoot;

  engine::SceneObject* poolObjectPrefab() const { return poolObjectPrefab_.get(); }
  size_t idleCount();

 private:
  engine::SceneObject* NewObjectInstance();
  void AddObjectToPool(engine::SceneObject* po);
  engine::SceneObject* PopIdle();
  void DropDestroyed();

  engine::Ref<engine::SceneObject> poolObjectPrefab_;
  std::vector<engine::Ref<engine::SceneObject>> availableObjStack;
  std::unordered_set<uint64_t> idleIds_;  // guards against the same instance idle twice
};

}  // namespace Tessaro
