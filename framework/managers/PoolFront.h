#pragma once
// The game manager's front to the object pools: builds a pool from an asset URI and
// fetches, tests and returns pooled objects by pool name. The game manager's
// static members of the same names forward here. The pool manager is fetched from
// the facade on every call, so a call before the start-up has added it answers
// none or false (and a pool build only logs) instead of failing.

#include <string>

#include "platform/engine/core/SceneObject.h"
#include "platform/lua/ScriptCallback.h"

namespace Tessaro {

class ObjectPoolManager;

class PoolFront {
 public:
  using PoolCallback = lua::ScriptCallback<std::string>;

  // Loads the template resPath names and makes the pool; a missing template logs
  // resPath + " is not found.". Either way func and then active get the pool name.
  static void CreateObjPool(const std::string& poolName, const std::string& resPath, int initSize, int maxSize,
                            PoolCallback func = {}, PoolCallback active = {});
  // The next object of the pool (which grows as needed); none without such a pool.
  static engine::SceneObject* GetPoolObject(const std::string& poolName);
  static bool HasPool(const std::string& poolName);
  static void ReturnObjectToPool(const std::string& poolName, engine::SceneObject* obj);

  static void OnPoolGetElement(engine::Object* obj);
  static void OnPoolPushElement(engine::Object* obj);

 private:
  static ObjectPoolManager* Pools();
};

}  // namespace Tessaro
