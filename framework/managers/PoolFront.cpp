/*
 * Connects callers that know only a pool name to the pool manager, and builds pools from assets
 * that must be loaded first. CreateObjPool starts the load, and its completion makes the pool and
 * then answers both callbacks. The other pool calls look up the manager and the pool each time and
 * keep no state here.
 */
#include "framework/managers/PoolFront.h"

#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"
#include "framework/managers/ObjectPoolManager.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleUri.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

namespace {
// Each callback has its own try block, so an error in func does not keep active from being called.
void Answer(const std::string& poolName, const PoolFront::PoolCallback& func, const PoolFront::PoolCallback& active) {
  for (const auto* callback : {&func, &active}) {
    try {
      callback->Invoke(poolName);
    } catch (const std::exception& e) {
      engine::Log::Errorf("CreateObjPool {}: a callback failed: {}", poolName, e.what());
    }
  }
}
}  // namespace

ObjectPoolManager* PoolFront::Pools() { return AppFacade::Instance().GetManager<ObjectPoolManager>(ManagerName::ObjectPool); }

void PoolFront::CreateObjPool(const std::string& poolName, const std::string& resPath, int initSize, int maxSize,
                              PoolCallback func, PoolCallback active) {
  func.SetPolicy(lua::CallbackPolicy::OneShot);
  active.SetPolicy(lua::CallbackPolicy::OneShot);
  auto* resources = AppFacade::Instance().GetManager<ResourceManager>(ManagerName::Resource);
  if (!resources) {
    engine::Log::Error("CreateObjPool: there is no resource manager to load " + resPath);
    // The callbacks are told only the pool name, here as after a failed load, so being called does
    // not prove that the pool exists; HasPool does.
    Answer(poolName, func, active);
    return;
  }
  std::string bundle, asset;
  Util::ParseBundleAssetURI(resPath, bundle, asset);
  // Everything is captured by value, because the arguments and locals of this call may be gone
  // when the load answers.
  resources->LoadPrefab(bundle, asset,
                        [=](engine::AssetBundle*, const ObjectArray& objects, const std::string&) {
                          // An empty result and an asset that is not a scene object both give
                          // null, and so the same "not found" warning.
                          auto* prefab = objects.empty() ? nullptr : dynamic_cast<engine::SceneObject*>(objects.front());
                          if (!prefab)
                            engine::Log::Warning(resPath + " is not found.");
                          else if (auto* pools = Pools())
                            pools->CreatePool(poolName, initSize, maxSize, prefab);
                          else
                            engine::Log::Error("CreateObjPool: there is no pool manager for " + poolName);
                          Answer(poolName, func, active);
                        });
}

engine::SceneObject* PoolFront::GetPoolObject(const std::string& poolName) {
  auto* pools = Pools();
  auto pool = pools ? pools->GetPool(poolName) : nullptr;
  // GetNextAvailableObject makes an instance when none is idle, so null means no manager, no such
  // pool or a lost template.
  return pool ? pool->GetNextAvailableObject() : nullptr;
}

bool PoolFront::HasPool(const std::string& poolName) {
  auto* pools = Pools();
  return pools && pools->GetPool(poolName) != nullptr;
}

void PoolFront::ReturnObjectToPool(const std::string& poolName, engine::SceneObject* obj) {
  auto* pools = Pools();
  // An unknown pool name is ignored without a log line, while ObjectPoolManager::Release warns
  // about it.
  if (auto pool = pools ? pools->GetPool(poolName) : nullptr) pool->ReturnObjectToPool(poolName, obj);
}

void PoolFront::OnPoolGetElement(engine::Object* obj) {
  // The parentheses matter: + binds tighter than ?:, so without them the joined text would become
  // part of the condition.
  engine::Log::Info("OnPoolGetElement--->>>" + (obj ? obj->ToString() : std::string("null")));
}

void PoolFront::OnPoolPushElement(engine::Object* obj) {
  engine::Log::Info("OnPoolPushElement--->>>" + (obj ? obj->ToString() : std::string("null")));
}

}  // namespace Tessaro
