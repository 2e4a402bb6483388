#include "core/ScriptCalls.h"

#include <cassert>

#include "platform/engine/core/Engine.h"

namespace Tessaro::Util {
namespace {
ScriptMethodCaller& Caller() {
  static ScriptMethodCaller caller;
  return caller;
}
ScriptMethodCaller& DefaultCaller() {
  static ScriptMethodCaller caller;
  return caller;
}
}  // namespace

void SetScriptMethodCaller(ScriptMethodCaller caller) { Caller() = std::move(caller); }

void SetDefaultScriptMethodCaller(ScriptMethodCaller caller) { DefaultCaller() = std::move(caller); }

void CallScriptMethod(std::string_view module, std::string_view func, std::span<const std::string> args) {
  assert(!engine::Engine::TryGet() || engine::Engine::Get().IsMainThread());
  // A copy, so a caller that replaces itself from inside a call stays alive.
  auto caller = Caller() ? Caller() : DefaultCaller();
  if (caller) caller(module, func, args);
}

}  // namespace Tessaro::Util
