#pragma once
// Byte strings in scripts: a received payload reaches them as a Lua string of
// exactly its delivered length. A script hands one over as a Lua string or a
// byte array (copied); nil is a byte string without an array.

#include "net/ByteString.h"
#include "platform/lua/Stack.h"

namespace lua {

template <>
struct Stack<Pello::ByteString> {
  static void Push(lua_State* L, const Pello::ByteString& bytes);
  static Pello::ByteString Get(lua_State* L, int idx);
  static int Fit(lua_State* L, int idx);
};

}  // namespace lua
