// A function called many times with its handler, itself and constant texts kept
// on the stack: calls look like plain ones to the script, and the held slots are
// given up whenever the stack they sit on is not the one running.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/lua/HeldCall.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

constexpr std::string_view kTexts[] = {"OnNetPacket", "onConnectStatus"};

class HeldCallTest : public testsupport::LuaTest {
 protected:
  HeldCallTest() {
    Run(R"(
      seen = {}
      function Record(name, ...)
        local parts = { type(name) .. ":" .. tostring(name) }
        for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
        seen[#seen + 1] = table.concat(parts, " ")
        if name == "OnNetPacket" and (...) == "boom" then error("failed on boom") end
      end
      function Seen() return table.concat(seen, "\n") end
    )");
    record = *state.GetFunction("Record");
  }
  std::string Seen() { return state.GetFunction("Seen")->Call<std::string>(); }

  lua::Function record;
};

TEST_F(HeldCallTest, CallsLookPlainToTheScriptAndTheSlotsGoWithIt) {
  {
    lua::HeldCall call(record, kTexts);
    const int held = lua_gettop(state.raw());
    EXPECT_EQ(held, 4);  // handler, function, two texts
    std::string copy = "OnNetPacket";  // equal text from another buffer
    call.Call(std::string_view(copy), 7, std::string_view("body"));
    call.Call(kTexts[1], true);
    call.Call(std::string_view("other"), nullptr, std::string("x"));
    EXPECT_EQ(lua_gettop(state.raw()), held);
    EXPECT_TRUE(call.usable());
  }
  EXPECT_EQ(Seen(),
            "string:OnNetPacket 7 body\n"
            "string:onConnectStatus true\n"
            "string:other nil x");
}

TEST_F(HeldCallTest, AScriptErrorReadsAsFromAPlainCallAndTheNextCallGoesOn) {
  auto messageOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const lua::ScriptError& e) {
      EXPECT_NE(e.traceback(), "");
      return e.message();
    }
    return "(no error)";
  };
  std::string plain = messageOf([&] { record.Call(kTexts[0], "boom"); });
  lua::HeldCall call(record, kTexts);
  const int held = lua_gettop(state.raw());
  EXPECT_EQ(messageOf([&] { call.Call(kTexts[0], "boom"); }), plain);
  EXPECT_NE(plain.find("failed on boom"), std::string::npos);
  EXPECT_EQ(lua_gettop(state.raw()), held);
  call.Call(kTexts[0], "fine");
  EXPECT_EQ(Seen(), "string:OnNetPacket boom\nstring:OnNetPacket boom\nstring:OnNetPacket fine");
}

TEST_F(HeldCallTest, NotUsableFromANestedCallOnceTheStackIsCutOrTheStateIsClosed) {
  std::optional<lua::HeldCall> call;
  std::optional<bool> inside;
  state.Globals().SetFunction("Probe", [&](int, int, int, int, int) { inside = call->usable(); });
  auto probe = Run("return function(...) Probe(...) end")[0].AsFunction();
  call.emplace(probe, kTexts);
  call->Call(1, 2, 3, 4, 5);  // Probe runs with more than the held slots on its frame
  ASSERT_TRUE(inside.has_value());
  EXPECT_FALSE(*inside);
  EXPECT_TRUE(call->usable());

  lua_settop(state.raw(), 2);
  EXPECT_FALSE(call->usable());
  call.reset();  // leaves alone a stack it no longer owns
  EXPECT_EQ(lua_gettop(state.raw()), 2);
  lua_settop(state.raw(), 0);

  call.emplace(record, kTexts);
  state.Close();
  EXPECT_FALSE(call->usable());
  call.reset();
}

}  // namespace
