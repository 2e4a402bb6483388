#pragma once
// Tessaro.Util.CallMethod: the host's way to call a script function by module and
// function name, module.func(args...). The Lua manager is fetched from the facade on
// every call; without one (not registered, destroyed, or without a state) the call
// returns none at once and nothing runs. Otherwise it is the manager's
// CallFunction("module.func", args): the script's results, or none when it returned
// nothing or the module or function is missing (logged). A script error comes back
// as lua::ScriptError. Main thread only.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/scripthost/LuaManager.h"
#include "platform/lua/Value.h"

namespace Tessaro::Util {

// The facade's Lua manager when it is there and has a state; none otherwise.
LuaManager* LuaManagerWithState();

std::vector<lua::Value> CallMethod(std::string_view module, std::string_view func,
                                   std::span<const lua::Value> args = {});

template <typename... A>
  requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const lua::Value>> && ...)))
std::vector<lua::Value> CallMethod(std::string_view module, std::string_view func, A&&... args) {
  LuaManager* manager = LuaManagerWithState();
  if (!manager) return {};
  std::string name;
  name.reserve(module.size() + 1 + func.size());
  name.append(module).append(".").append(func);
  return manager->CallFunction(name, std::forward<A>(args)...);
}

}  // namespace Tessaro::Util
