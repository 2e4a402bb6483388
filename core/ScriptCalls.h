#pragma once
// Host code that calls a script function by module and function name goes through
// here. Without an installed caller the call goes to the script host (the Lua
// manager's state, see ScriptHost.h) as module.func(args...), or nothing, silently,
// while there is none. Tests install their own caller. A script error comes back as
// the caller's exception.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Tessaro::Util {

using ScriptMethodCaller =
    std::function<void(std::string_view module, std::string_view func, std::span<const std::string> args)>;

// Replaces the caller; an empty one removes it. Main thread only.
void SetScriptMethodCaller(ScriptMethodCaller caller);

// module.func(args...) in the scripts, on the main thread.
void CallScriptMethod(std::string_view module, std::string_view func, std::span<const std::string> args = {});

}  // namespace Tessaro::Util
