#include "core/Base.h"

#include "core/Controller.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/SoundManager.h"
#include "framework/managers/ThreadManager.h"
#include "framework/managers/TimerManager.h"
#include "net/NetworkManager.h"
#include "resources/ResourceManager.h"

AppFacade* Base::facade() {
  if (!m_Facade) m_Facade = &AppFacade::Instance();
  return m_Facade;
}

Tessaro::LuaManager* Base::LuaManager() { return CachedManager(m_LuaMgr, Tessaro::ManagerName::Lua); }

Tessaro::ResourceManager* Base::ResManager() { return CachedManager(m_ResMgr, Tessaro::ManagerName::Resource); }

Tessaro::ThreadManager* Base::ThreadManager() { return CachedManager(m_ThreadMgr, Tessaro::ManagerName::Thread); }

Tessaro::NetworkManager* Base::NetManager() { return CachedManager(m_NetMgr, Tessaro::ManagerName::Network); }

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RemoveViewCommand(view, messages);
}

Tessaro::SoundManager* Base::SoundManager() { return CachedManager(m_SoundMgr, Tessaro::ManagerName::Sound); }

Tessaro::TimerManager* Base::TimerManager() { return CachedManager(m_TimerMgr, Tessaro::ManagerName::Timer); }

Tessaro::ObjectPoolManager* Base::ObjectPoolManager() {
  return CachedManager(m_ObjPoolMgr, Tessaro::ManagerName::ObjectPool);
}
