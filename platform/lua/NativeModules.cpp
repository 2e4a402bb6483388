/*
 * Maps a module's require name to its linked open function. Optional modules are declared and
 * listed under the same build macros, so a build without one never refers to its symbol.
 */
#include "platform/lua/NativeModules.h"

#include <utility>

// Optional modules: only declared when the build links them.
extern "C" {
#ifdef TESSARO_LUA_HAVE_PB
int luaopen_pb(lua_State* L);
#endif
#ifdef TESSARO_LUA_HAVE_SPROTO
int luaopen_sproto_core(lua_State* L);
#endif
#ifdef TESSARO_LUA_HAVE_PROTOBUF_C
int luaopen_protobuf_c(lua_State* L);
#endif
}

namespace lua::native {

lua_CFunction Opener(std::string_view name) {
  static constexpr std::pair<std::string_view, lua_CFunction> kModules[] = {
      {"cjson", &luaopen_cjson},
      {"cjson.safe", &luaopen_cjson_safe},
      {"lpeg", &luaopen_lpeg},
      {"socket.core", &luaopen_socket_core},
      {"mime.core", &luaopen_mime_core},
#ifdef TESSARO_LUA_HAVE_PB
      {"pb", &luaopen_pb},
#endif
#ifdef TESSARO_LUA_HAVE_SPROTO
      {"sproto.core", &luaopen_sproto_core},
#endif
#ifdef TESSARO_LUA_HAVE_PROTOBUF_C
      {"protobuf.c", &luaopen_protobuf_c},
#endif
  };
  // Names match exactly, case included. An optional module left out of the build falls through to
  // null like an unknown name, so callers must check the result.
  for (const auto& [moduleName, opener] : kModules)
    if (moduleName == name) return opener;
  return nullptr;
}

}  // namespace lua::native
