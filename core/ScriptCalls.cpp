/*
 * Sends a script call to the installed caller or, without one, to the script host under a single
 * dotted name.
 */
#include "core/ScriptCalls.h"

#include <cassert>

#include <vector>

#include "core/ScriptHost.h"
#include "platform/engine/core/Engine.h"

namespace Tessaro::Util {
namespace {
// Built on first use, so a caller can be set even during static initialisation.
ScriptMethodCaller& Caller() {
  static ScriptMethodCaller caller;
  return caller;
}
}  // namespace

void SetScriptMethodCaller(ScriptMethodCaller caller) { Caller() = std::move(caller); }

void CallScriptMethod(std::string_view module, std::string_view func, std::span<const std::string> args) {
  // The thread is checked only while an engine exists; without one, any thread passes the assert.
  assert(!engine::Engine::TryGet() || engine::Engine::Get().IsMainThread());
  if (Caller()) {
    // A copy, so a caller that replaces itself from inside a call stays alive.
    auto caller = Caller();
    caller(module, func, args);
    return;
  }
  ScriptHost* host = ScriptHost::WithState();
  if (!host) return;
  std::string name;
  name.reserve(module.size() + 1 + func.size());
  name.append(module).append(".").append(func);
  const std::vector<lua::Value> values(args.begin(), args.end());
  host->CallFunction(name, values);
}

}  // namespace Tessaro::Util
