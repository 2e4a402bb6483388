#pragma once
// module.func(args...) in the scripts, through the script host the layer above
// installs: nothing runs without one that has a state; a missing function is
// logged and nothing runs; a script error comes back as lua::ScriptError. Main
// thread only.

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ScriptHost.h"
#include "platform/lua/Value.h"

namespace net {

std::string ScriptFunctionName(std::string_view module, std::string_view func);

// The script's results; empty for none.
std::vector<lua::Value> CallScript(std::string_view module, std::string_view func,
                                   std::span<const lua::Value> args = {});

// Any host arguments; the results are dropped.
template <typename... A>
  requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const lua::Value>> && ...)))
void CallScript(std::string_view module, std::string_view func, A&&... args) {
  Tessaro::ScriptHost* host = Tessaro::ScriptHost::WithState();
  if (!host) return;
  if (auto function = host->GetFunction(ScriptFunctionName(module, func))) function->Call(std::forward<A>(args)...);
}

}  // namespace net
