#pragma once
// Base of every framework component: lazy access to the facade and, through it, to
// the registered managers. A cached manager that has been destroyed is looked up
// again on the next read; an absent one reads as none.
//
// The typed accessors are templates whose type defaults to the manager's class: they
// find the manager by its registered name and check its type where they are used, so
// this base needs none of the managers' headers.

#include <string>
#include <string_view>
#include <vector>

#include "core/Facade.h"
#include "core/IView.h"
#include "core/ManagerName.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace Tessaro {
class ObjectPoolManager;
class SoundManager;
class TimerManager;
class LuaManager;
class ResourceManager;
class ThreadManager;
class NetworkManager;
}  // namespace Tessaro

class Base : public engine::Component {
 public:
  std::string_view className() const override { return "Base"; }

  // The process's facade (the start-up's), cached on the first read.
  Facade* facade();

  template <typename T = Tessaro::SoundManager>
  T* SoundManager() {
    return CachedManager<T>(m_SoundMgr, Tessaro::ManagerName::Sound);
  }
  template <typename T = Tessaro::TimerManager>
  T* TimerManager() {
    return CachedManager<T>(m_TimerMgr, Tessaro::ManagerName::Timer);
  }
  template <typename T = Tessaro::ObjectPoolManager>
  T* ObjectPoolManager() {
    return CachedManager<T>(m_ObjPoolMgr, Tessaro::ManagerName::ObjectPool);
  }
  // The registered managers ("LuaManager", ...); none when absent.
  template <typename T = Tessaro::LuaManager>
  T* LuaManager() {
    return CachedManager<T>(m_LuaMgr, Tessaro::ManagerName::Lua);
  }
  template <typename T = Tessaro::ResourceManager>
  T* ResManager() {
    return CachedManager<T>(m_ResMgr, Tessaro::ManagerName::Resource);
  }
  template <typename T = Tessaro::ThreadManager>
  T* ThreadManager() {
    return CachedManager<T>(m_ThreadMgr, Tessaro::ManagerName::Thread);
  }
  // The framework network manager ("NetworkManager"); none when absent.
  template <typename T = Tessaro::NetworkManager>
  T* NetManager() {
    return CachedManager<T>(m_NetMgr, Tessaro::ManagerName::Network);
  }

  // Registers (or removes) the view for the message names; nothing for an empty list.
  void RegisterMessage(IView* view, const std::vector<std::string>& messages);
  void RemoveMessage(IView* view, const std::vector<std::string>& messages);

 protected:
  // The typed accessors share this: read the cache, fetch from the facade when it is
  // empty or destroyed.
  template <typename T>
  T* CachedManager(engine::Ref<T>& cache, std::string_view name) {
    if (!cache) cache = facade()->GetManager<T>(name);
    return cache.get();
  }

  Facade* m_Facade = nullptr;
  engine::Ref<Tessaro::SoundManager> m_SoundMgr;
  engine::Ref<Tessaro::TimerManager> m_TimerMgr;
  engine::Ref<Tessaro::ObjectPoolManager> m_ObjPoolMgr;
  engine::Ref<Tessaro::LuaManager> m_LuaMgr;
  engine::Ref<Tessaro::ResourceManager> m_ResMgr;
  engine::Ref<Tessaro::ThreadManager> m_ThreadMgr;
  engine::Ref<Tessaro::NetworkManager> m_NetMgr;
};
