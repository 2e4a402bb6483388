#pragma once
// Byte strings travel to and from the scripts as Lua strings holding the bytes the
// scripts see (the array up to the length); a byte string without an array is nil.
// Header only: include it where byte strings are marshalled.

#include <lua.hpp>

#include "net/ByteString.h"
#include "platform/lua/Stack.h"

namespace lua {

template <>
struct Stack<Pello::ByteString> {
  static void Push(lua_State* L, const Pello::ByteString& bytes) {
    if (!bytes.HasArray()) return lua_pushnil(L);
    const auto view = bytes.view();
    lua_pushlstring(L, view.data(), view.size());
  }
  static Pello::ByteString Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    if (lua_type(L, idx) != LUA_TSTRING) detail::ThrowExpected(L, idx, "string");
    size_t size = 0;
    const char* data = lua_tolstring(L, idx, &size);
    return Pello::ByteString::Copy(std::string_view(data, size));
  }
  static int Fit(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return fit::Converts;
    return lua_type(L, idx) == LUA_TSTRING ? fit::Natural : fit::No;
  }
};

}  // namespace lua
