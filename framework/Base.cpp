/*
 * Resolves the facade once and keeps its pointer, gets the network manager through a cached
 * lookup, and passes a view's message lists to the shared Controller.
 */
#include "framework/Base.h"

#include "framework/Controller.h"
#include "framework/ManagerName.h"
#include "net/NetworkManager.h"

AppFacade* Base::facade() {
  if (!m_Facade) m_Facade = &AppFacade::Instance();
  return m_Facade;
}

Tessaro::NetworkManager* Base::NetManager() { return CachedManager(m_NetMgr, Tessaro::ManagerName::Network); }

// Empty lists never reach the Controller, on registration or on removal.
void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RemoveViewCommand(view, messages);
}
