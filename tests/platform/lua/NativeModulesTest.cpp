// The native modules linked into the host load and work on LuaJIT.

#include <gtest/gtest.h>

#include "platform/lua/NativeModules.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

class NativeModulesTest : public testsupport::LuaTest {
 protected:
  // As the Lua manager may do it: preload entries, loaded on the first require.
  void Preload(const char* name) {
    lua_CFunction opener = lua::native::Opener(name);
    // A fatal assertion returns from this helper only; the calling test carries on and would then
    // fail at `require`.
    ASSERT_NE(opener, nullptr) << name;
    lua_State* L = state.raw();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, opener);
    lua_setfield(L, -2, name);
    // Removes `package` and `preload`; `lua_setfield` has already popped the opener.
    lua_pop(L, 2);
  }
};

TEST_F(NativeModulesTest, EachModuleLoadsAndWorks) {
  for (const char* name : {"cjson", "cjson.safe", "lpeg", "socket.core", "mime.core"}) Preload(name);
  // The safe variant returns nil and a message where plain cjson would raise an error. The lpeg
  // pattern takes one or more digits and stops at the '-', giving "2024". The parentheses around
  // `mime.b64` cut its results to one, which keeps the total at 6.
  auto r = Run(R"(
    local cjson = require('cjson')
    local safe = require('cjson.safe')
    local lpeg = require('lpeg')
    local socket = require('socket.core')
    local mime = require('mime.core')
    local decoded = cjson.decode('{"a":[1,2,3]}')
    local bad, err = safe.decode('{oops')
    local digits = lpeg.C(lpeg.R('09') ^ 1)
    return cjson.encode({1, 2, 3}), decoded.a[3], bad == nil and type(err) == 'string',
           lpeg.match(digits, '2024-11'), socket.gettime() > 0, (mime.b64('hi'))
  )");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].AsString(), "[1,2,3]");
  EXPECT_EQ(r[1].AsNumber(), 3);
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_EQ(r[3].AsString(), "2024");
  EXPECT_TRUE(r[4].AsBool());
  EXPECT_EQ(r[5].AsString(), "aGk=");
}

#ifdef TESSARO_LUA_HAVE_PB
// Turning the build flags into constants lets one test body cover both cases, with and without the
// module.
constexpr bool kHavePb = true;
#else
constexpr bool kHavePb = false;
#endif
#ifdef TESSARO_LUA_HAVE_SPROTO
constexpr bool kHaveSproto = true;
#else
constexpr bool kHaveSproto = false;
#endif
#ifdef TESSARO_LUA_HAVE_PROTOBUF_C
constexpr bool kHaveProtobufC = true;
#else
constexpr bool kHaveProtobufC = false;
#endif

TEST_F(NativeModulesTest, OptionalModulesLoadWhenBuiltInAndAreAbsentOtherwise) {
  const std::pair<const char*, bool> modules[] = {{"pb", kHavePb}, {"sproto.core", kHaveSproto}, {"protobuf.c", kHaveProtobufC}};
  for (const auto& [name, builtIn] : modules) {
    SCOPED_TRACE(name);
    if (builtIn) {
      Preload(name);
      EXPECT_FALSE(Run(std::string("return require('") + name + "')")[0].isNil());
      continue;
    }
    EXPECT_EQ(lua::native::Opener(name), nullptr);
    // Without its opener, require answers with the standard "not found" error.
    try {
      Run(std::string("require('") + name + "')");
      // Reached only if `require` succeeded. It records the failure without throwing, so the
      // remaining modules are still checked.
      ADD_FAILURE() << "loaded without its module";
    } catch (const lua::ScriptError& e) {
      EXPECT_NE(e.message().find(std::string("module '") + name + "' not found"), std::string::npos) << e.message();
    }
  }
  // Names must match exactly: "socket.core" has an opener, the bare "socket" does not.
  EXPECT_EQ(lua::native::Opener("socket"), nullptr);
}

}  // namespace
