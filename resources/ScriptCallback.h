#pragma once
// The callback type of the resource manager's script-facing operations: a native
// function or a script function reference (the Lua binding layer's callback).
// Invoke calls it; Clear releases it for good, so a released script reference never
// runs again.

#include "platform/lua/ScriptCallback.h"

namespace Tessaro {

template <typename... Args>
using ScriptCallback = lua::ScriptCallback<Args...>;

}  // namespace Tessaro
