/*
 * Fetches the process's facade once per component, and hands view registrations straight to the
 * controller, which never sees an empty name list.
 */
#include "core/Base.h"

#include "core/Controller.h"

Facade* Base::facade() {
  if (!m_Facade) m_Facade = &Facade::Instance();
  return m_Facade;
}

void Base::RegisterMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RegisterViewCommand(view, messages);
}

void Base::RemoveMessage(IView* view, const std::vector<std::string>& messages) {
  if (!messages.empty()) Controller::Instance().RemoveViewCommand(view, messages);
}
