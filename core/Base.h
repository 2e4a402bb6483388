#pragma once
// Base of every framework component: lazy access to the facade and, through it, to
// the registered managers. A cached manager that has been destroyed is looked up
// again on the next read; an absent one reads as none.

#include <string>
#include <string_view>
#include <vector>

#include "framework/startup/AppFacade.h"
#include "core/IView.h"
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

  AppFacade* facade();

  Tessaro::SoundManager* SoundManager();
  Tessaro::TimerManager* TimerManager();
  Tessaro::ObjectPoolManager* ObjectPoolManager();
  // The registered managers ("LuaManager", ...); none when absent.
  Tessaro::LuaManager* LuaManager();
  Tessaro::ResourceManager* ResManager();
  Tessaro::ThreadManager* ThreadManager();
  // The framework network manager ("NetworkManager"); none when absent.
  Tessaro::NetworkManager* NetManager();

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

  AppFacade* m_Facade = nullptr;
  engine::Ref<Tessaro::SoundManager> m_SoundMgr;
  engine::Ref<Tessaro::TimerManager> m_TimerMgr;
  engine::Ref<Tessaro::ObjectPoolManager> m_ObjPoolMgr;
  engine::Ref<Tessaro::LuaManager> m_LuaMgr;
  engine::Ref<Tessaro::ResourceManager> m_ResMgr;
  engine::Ref<Tessaro::ThreadManager> m_ThreadMgr;
  engine::Ref<Tessaro::NetworkManager> m_NetMgr;
};
