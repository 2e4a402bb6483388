/*
 * Converts byte strings to and from Lua stack values, with nil standing for a missing array both
 * ways; Fit ranks an argument by the same cases, in the same order, as Get reads it.
 */
#include "net/LuaByteString.h"

#include "platform/lua/ByteArray.h"

namespace lua {

void Stack<Pello::ByteString>::Push(lua_State* L, const Pello::ByteString& bytes) {
  if (!bytes.HasArray()) return lua_pushnil(L);
  lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.length());
}

Pello::ByteString Stack<Pello::ByteString>::Get(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return {};
  // The exact type is tested because lua_tolstring would also accept a number and turn its stack
  // slot into a string.
  if (lua_type(L, idx) == LUA_TSTRING) {
    size_t size = 0;
    const char* data = lua_tolstring(L, idx, &size);
    return Pello::ByteString::Copy(std::string_view(data, size));
  }
  if (Stack<ByteArray>::Fit(L, idx) != fit::No) return Pello::ByteString::Copy(Stack<ByteArray>::Get(L, idx).bytes());
  detail::ThrowExpected(L, idx, "byte string");
}

int Stack<Pello::ByteString>::Fit(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return fit::Converts;
  if (lua_type(L, idx) == LUA_TSTRING) return fit::Natural;
  return Stack<ByteArray>::Fit(L, idx);
}

}  // namespace lua
