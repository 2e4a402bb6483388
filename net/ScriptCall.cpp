#include "net/ScriptCall.h"

namespace net {

std::string ScriptFunctionName(std::string_view module, std::string_view func) {
  std::string name;
  name.reserve(module.size() + 1 + func.size());
  name.append(module).append(".").append(func);
  return name;
}

std::vector<lua::Value> CallScript(std::string_view module, std::string_view func, std::span<const lua::Value> args) {
  Tessaro::ScriptHost* host = Tessaro::ScriptHost::WithState();
  if (!host) return {};
  return host->CallFunction(ScriptFunctionName(module, func), args);
}

}  // namespace net
