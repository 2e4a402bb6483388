/*
 * Turns the arguments of a script call into one line of text and writes it to the host log at the
 * level of the print function called. FormatArguments walks the arguments, and AppendValue and
 * AppendTable call each other for nested tables, all appending to one per-thread buffer. Tables
 * are traversed raw, so __tostring and __pairs have no effect.
 */
#include "framework/scripthost/LuaLog.h"

#include <fmt/format.h>

#include <cstdint>
#include <stdexcept>

#include "platform/engine/core/Log.h"
#include "platform/lua/State.h"
#include "platform/lua/Value.h"

namespace Tessaro {
namespace {

// Arguments start at depth 0, so four levels expand. This also ends cycles: a table t whose only
// field is t.self = t prints "{self = {self = {self = {self = {...}}}}}".
constexpr int kMaxTableDepth = 4;
constexpr size_t kBufferCapacity = 256;

void AppendValue(lua_State* L, int idx, int depth, std::string& out);

void AppendTable(lua_State* L, int idx, int depth, std::string& out) {
  if (depth >= kMaxTableDepth) {
    out += "{...}";
    return;
  }
  if (!lua_checkstack(L, 4)) throw std::runtime_error("print: Lua stack overflow");
  out += '{';
  bool first = true;
  lua_pushnil(L);
  // The index must be absolute, because the key and value pushed here would shift a relative one.
  while (lua_next(L, idx) != 0) {
    if (!first) out += ", ";
    first = false;
    // A copy of the key: converting a number key in place would break lua_next.
    lua_pushvalue(L, -2);
    AppendValue(L, lua_gettop(L), depth + 1, out);
    lua_pop(L, 1);
    out += " = ";
    AppendValue(L, lua_gettop(L), depth + 1, out);
    // Drops the value but leaves the key, which lua_next needs to find the next pair.
    lua_pop(L, 1);
  }
  out += '}';
}

void AppendValue(lua_State* L, int idx, int depth, std::string& out) {
  switch (lua_type(L, idx)) {
    case LUA_TSTRING:
    case LUA_TNUMBER: {
      size_t size = 0;
      // Converts a number in its stack slot, not in the table it came from. The explicit size
      // keeps embedded zero bytes.
      const char* text = lua_tolstring(L, idx, &size);
      out.append(text, size);
      return;
    }
    case LUA_TNIL:
    case LUA_TNONE:
      out += "nil";
      return;
    case LUA_TBOOLEAN:
      out += lua_toboolean(L, idx) ? "true" : "false";
      return;
    case LUA_TTABLE:
      AppendTable(L, idx, depth, out);
      return;
    default: {
      const void* address = lua_topointer(L, idx);
      // A light userdata holding a null pointer ends up here.
      if (!address) {
        out += "nil";
        return;
      }
      fmt::format_to(std::back_inserter(out), "{}:0x{:X}", luaL_typename(L, idx),
                     reinterpret_cast<std::uintptr_t>(address));
      return;
    }
  }
}

// One buffer per thread, kept between calls: printing allocates little beyond the
// line itself.
std::string& Buffer() {
  thread_local std::string buffer = [] {
    std::string b;
    b.reserve(kBufferCapacity);
    return b;
  }();
  buffer.clear();
  return buffer;
}

template <engine::LogLevel kLevel>
int Print(lua_State* L) {
  engine::Log::Write(kLevel, LuaLog::FormatArguments(L));
  return 0;
}

}  // namespace

std::string LuaLog::FormatArguments(lua_State* L) {
  std::string& out = Buffer();
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) out += "    ";
    AppendValue(L, i, 0, out);
  }
  // The result is copied out of the buffer, which the next call on this thread clears.
  lua_settop(L, n);
  return out;
}

void LuaLog::OpenLibs(lua::State& state) {
  lua::Table globals = state.Globals();
  // Raw C functions behind the binding layer's error boundary: an exception while
  // printing becomes a script error at the call.
  globals.SetFunction("print_log", &Print<engine::LogLevel::Info>);
  globals.SetFunction("print_warning", &Print<engine::LogLevel::Warning>);
  globals.SetFunction("print_error", &Print<engine::LogLevel::Error>);
}

std::string LuaLog::GetStackTrace(lua_State* L) {
  const int top = lua_gettop(L);
  lua_getglobal(L, "debug");
  if (lua_istable(L, -1)) lua_getfield(L, -1, "traceback");
  std::string trace;
  // A missing debug library or a failed call leaves the trace empty.
  if (lua_isfunction(L, -1) && lua_pcall(L, 0, 1, 0) == 0 && lua_isstring(L, -1)) trace = lua_tostring(L, -1);
  lua_settop(L, top);
  return trace;
}

}  // namespace Tessaro
