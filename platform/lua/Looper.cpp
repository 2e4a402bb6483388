/*
 * Runs the scripts' per-frame hooks: the three engine phases pass their times to CallHook, which
 * finds the global function and calls it under a traceback handler.
 */
#include "platform/lua/Looper.h"

#include "platform/engine/core/Engine.h"
#include "platform/lua/detail/Core.h"

namespace lua {

void Looper::SetState(State& state) { globals_ = state.Globals(); }

void Looper::Update() {
  const auto& time = engine::Engine::Get().time();
  CallHook("Update", {time.deltaTime, time.unscaledDeltaTime});
}

void Looper::LateUpdate() { CallHook("LateUpdate", {}); }

void Looper::FixedUpdate() { CallHook("FixedUpdate", {engine::Engine::Get().time().fixedDeltaTime}); }

void Looper::CallHook(const char* name, std::initializer_list<double> args) {
  // Covers both a looper without SetState and a closed state.
  if (!globals_.valid()) return;
  lua_State* L = globals_.ref()->Push();
  // One below the top, so the globals table is dropped too on every exit, including a throw.
  detail::StackRestore restore(L, lua_gettop(L) - 1);
  detail::Life& life = *globals_.ref()->life();
  life.DrainPending();
  // A raw read: a strict-globals metatable must not raise here, outside any call.
  lua_pushstring(L, name);
  lua_rawget(L, -2);
  if (!lua_isfunction(L, -1)) return;
  detail::PushTraceback(L, *life.core);
  // lua_pcall needs the function directly under its arguments, so the handler moves below it.
  lua_insert(L, -2);
  const int handler = lua_gettop(L) - 1;
  for (double arg : args) lua_pushnumber(L, arg);
  detail::CallScope scope(life, L);
  int status = lua_pcall(L, static_cast<int>(args.size()), 0, handler);
  if (status != 0) detail::ThrowScriptError(L, status);
}

}  // namespace lua
