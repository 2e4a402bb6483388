#pragma once
// Tessaro.ObjectPoolManager ("ObjectPoolManager"): named pools of scene objects made
// from one template each, and typed pools of plain objects keyed by the element
// type's short name. Script-facing: CreatePool, GetPool, Get, Release.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "core/Manager.h"
#include "framework/managers/ObjectPool.h"
#include "framework/managers/SceneObjectPool.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"

namespace Tessaro {

// The type's name without namespace ("Tessaro::Foo" gives "Foo").
std::string ShortTypeName(const std::type_info& type);

class ObjectPoolManager : public Manager {
 public:
  static constexpr std::string_view kClassName = "Tessaro.ObjectPoolManager";
  std::string_view className() const override { return kClassName; }

  // Replaces a pool of the same name (its instances stay under the pool root). No
  // template: an error is logged and no pool is made.
  // Pools are shared: a script holding one keeps it usable after it was replaced.
  std::shared_ptr<SceneObjectPool> CreatePool(const std::string& poolName, int initSize, int maxSize,
                                              engine::SceneObject* prefab);
  std::shared_ptr<SceneObjectPool> GetPool(std::string_view poolName);
  // Never grows the pool.
  engine::SceneObject* Get(std::string_view poolName);
  void Release(std::string_view poolName, engine::SceneObject* go);

  // Parent of every idle instance; made on first use.
  engine::Transform* PoolRootObject();

  template <typename T>
  ObjectPool<T>* CreatePool(typename ObjectPool<T>::Action actionOnGet,
                            typename ObjectPool<T>::Action actionOnRelease) {
    auto pool = std::make_shared<ObjectPool<T>>(std::move(actionOnGet), std::move(actionOnRelease));
    auto* raw = pool.get();
    m_ObjectPools.insert_or_assign(ShortTypeName(typeid(T)), TypedPool{typeid(T), std::move(pool)});
    return raw;
  }
  template <typename T>
  ObjectPool<T>* GetPool() {
    auto it = m_ObjectPools.find(ShortTypeName(typeid(T)));
    if (it == m_ObjectPools.end() || it->second.type != std::type_index(typeid(T))) return nullptr;
    return static_cast<ObjectPool<T>*>(it->second.pool.get());
  }
  template <typename T>
  std::shared_ptr<T> Get() {
    auto* pool = GetPool<T>();
    return pool ? pool->Get() : nullptr;
  }
  template <typename T>
  void Release(std::shared_ptr<T> obj) {
    if (auto* pool = GetPool<T>()) pool->Release(std::move(obj));
  }

 private:
  struct TypedPool {
    std::type_index type;
    std::shared_ptr<void> pool;
  };

  engine::Ref<engine::Transform> m_PoolRootObject;
  std::map<std::string, TypedPool, std::less<>> m_ObjectPools;
  std::map<std::string, std::shared_ptr<SceneObjectPool>, std::less<>> sceneObjectPools_;
};

}  // namespace Tessaro
