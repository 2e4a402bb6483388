#pragma once
// Native Lua modules linked into the host. They are built against the Lua 5.1 API
// and run on the host's LuaJIT. The Lua manager opens them into its state in the
// order it needs (as preload entries or package.loaded values); nothing here opens
// anything.

#include <lua.hpp>

#include <string_view>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace lua::native {

// The opener of a linked module by its `require` name: "cjson", "cjson.safe",
// "lpeg", "socket.core", "mime.core"; and "pb", "sproto.core", "protobuf.c" when the
// build links them (CMake TESSARO_LUA_PB_LIB, TESSARO_LUA_SPROTO_LIB,
// TESSARO_LUA_PROTOBUF_C_LIB). Null for any other name.
lua_CFunction Opener(std::string_view name);

}  // namespace lua::native
