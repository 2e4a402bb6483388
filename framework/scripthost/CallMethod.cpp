/*
 * Joins module and function into one dotted name, such as "LoginPanel" and "Start" into
 * "LoginPanel.Start", and passes it to the Lua manager. The manager is looked up before the name
 * is built, so a call without a script state costs no allocation.
 */
#include "framework/scripthost/CallMethod.h"

#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"

namespace Tessaro::Util {

LuaManager* LuaManagerWithState() {
  auto* manager = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
  return manager && manager->hasState() ? manager : nullptr;
}

std::vector<lua::Value> CallMethod(std::string_view module, std::string_view func, std::span<const lua::Value> args) {
  LuaManager* manager = LuaManagerWithState();
  if (!manager) return {};
  std::string name;
  name.reserve(module.size() + 1 + func.size());
  name.append(module).append(".").append(func);
  return manager->CallFunction(name, args);
}

}  // namespace Tessaro::Util
