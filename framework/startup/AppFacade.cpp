#include "framework/startup/AppFacade.h"

#include "core/Controller.h"
#include "core/NotiConst.h"
#include "framework/startup/StartUpCommand.h"

std::unique_ptr<AppFacade> AppFacade::_instance;
std::mutex AppFacade::instanceLock;

namespace {
// The framework's components reach the facade through the manager base in core: this
// facade is the one they get, as soon as it is part of the program.
[[maybe_unused]] const bool kInstalled = (Facade::SetInstanceSource([]() -> Facade& { return AppFacade::Instance(); }), true);
}  // namespace

AppFacade::AppFacade() { InitFramework(); }

AppFacade& AppFacade::Instance() {
  std::lock_guard lock(instanceLock);
  if (!_instance) _instance.reset(new AppFacade());
  return *_instance;
}

void AppFacade::InitFramework() {
  Facade::InitFramework();
  RegisterCommand(NotiConst::START_UP, CommandType::Of<StartUpCommand>());
}

void AppFacade::StartUp() {
  const std::vector<std::string> names{std::string(NotiConst::START_UP)};
  try {
    SendMessageCommand(NotiConst::START_UP);
  } catch (...) {
    RemoveMultiCommand(names);
    throw;
  }
  RemoveMultiCommand(names);
}

void AppFacade::ResetForTests() {
  {
    std::lock_guard lock(instanceLock);
    _instance.reset();
  }
  Controller::ResetForTests();
  ResetManagers();
}
