#include "framework/scripthost/ScriptCalls.h"

#include <cassert>
#include <vector>

#include "framework/scripthost/CallMethod.h"

#include "platform/engine/core/Engine.h"

namespace Tessaro::Util {
namespace {
ScriptMethodCaller& Caller() {
  static ScriptMethodCaller caller;
  return caller;
}
}  // namespace

void SetScriptMethodCaller(ScriptMethodCaller caller) { Caller() = std::move(caller); }

void CallScriptMethod(std::string_view module, std::string_view func, std::span<const std::string> args) {
  assert(!engine::Engine::TryGet() || engine::Engine::Get().IsMainThread());
  // A copy, so a caller that replaces itself from inside a call stays alive.
  auto caller = Caller();
  if (caller) return caller(module, func, args);
  std::vector<lua::Value> values(args.begin(), args.end());
  CallMethod(module, func, values);
}

}  // namespace Tessaro::Util
