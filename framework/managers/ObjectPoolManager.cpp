/*
 * Keeps scene object pools in a map by name and passes each request on to the pool it finds there.
 * The named calls look the pool up first, so an unknown name ends in a log line or a null result.
 * Instances of the pools made here share one root object as their parent. The typed pools in the
 * header are keyed by what ShortTypeName returns.
 */
#include "framework/managers/ObjectPoolManager.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace Tessaro {

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // The demangled text comes from malloc, hence the free below, after name has taken its copy; on
  // failure it is null, which free accepts.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Drop template arguments before looking for the last scope.
  std::string_view plain(name);
  // With "A::Box<B::Item>" this leaves "A::Box" and the result is "Box"; searching the full text
  // for the last scope would stop inside the argument.
  plain = plain.substr(0, plain.find('<'));
  if (auto colon = plain.rfind("::"); colon != std::string_view::npos) plain.remove_prefix(colon + 2);
  return std::string(plain);
}

engine::Transform* ObjectPoolManager::PoolRootObject() {
  if (!m_PoolRootObject) {
    auto* root = engine::Engine::Get().CreateSceneObject("ObjectPool");
    root->transform()->SetParent(transform(), true);
    root->transform()->setLocalScale(engine::Vector3::one());
    root->transform()->setLocalPosition(engine::Vector3::zero());
    m_PoolRootObject = root->transform();
  }
  return m_PoolRootObject.get();
}

std::shared_ptr<SceneObjectPool> ObjectPoolManager::CreatePool(const std::string& poolName, int initSize,
                                                               int maxSize, engine::SceneObject* prefab) {
  if (!prefab || prefab->destroyed()) {
    engine::Log::Error("CreatePool: no template given for pool " + poolName);
    return nullptr;
  }
  auto pool = std::make_shared<SceneObjectPool>(poolName, prefab, initSize, maxSize, PoolRootObject());
  sceneObjectPools_.insert_or_assign(poolName, pool);
  return pool;
}

std::shared_ptr<SceneObjectPool> ObjectPoolManager::GetPool(std::string_view poolName) {
  auto it = sceneObjectPools_.find(poolName);
  return it == sceneObjectPools_.end() ? nullptr : it->second;
}

engine::SceneObject* ObjectPoolManager::Get(std::string_view poolName) {
  auto pool = GetPool(poolName);
  if (!pool) {
    engine::Log::Error("Invalid pool name specified: " + std::string(poolName));
    return nullptr;
  }
  // This path does not grow the pool, unlike PoolFront::GetPoolObject. On an empty pool two
  // warnings appear, one from the pool and one from here.
  engine::SceneObject* result = pool->TakeIdleWithoutGrowing();
  if (!result)
    engine::Log::Warning("No object available in pool. Consider setting fixedSize to false.: " +
                         std::string(poolName));
  return result;
}

void ObjectPoolManager::Release(std::string_view poolName, engine::SceneObject* go) {
  if (auto pool = GetPool(poolName))
    pool->ReturnObjectToPool(poolName, go);
  else
    engine::Log::Warning("No pool available with name: " + std::string(poolName));
}

}  // namespace Tessaro
