// The stack-balance check of bound calls: a binding that leaves a value behind, or
// claims results it never pushed, stops the program where it happened.

#include <gtest/gtest.h>

#include <string>

#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

// A value whose trait forgets to pop what it read.
struct Leaky {
  int value = 0;
};

}  // namespace

template <>
struct lua::Stack<Leaky> {
  static Leaky Get(lua_State* L, int idx) {
    lua_pushvalue(L, idx);  // never popped
    return {static_cast<int>(lua_tonumber(L, -1))};
  }
  static int Fit(lua_State*, int) { return lua::fit::Natural; }
};

namespace {

class StackCheckTest : public testsupport::LuaTest {
 protected:
  void SetUp() override {
    if (!lua::detail::StackChecked()) GTEST_SKIP() << "the check is compiled out of release builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lua::Class<void>(state, "Test.Checked")
        .Static("Leak", [](Leaky leaky) { return leaky.value; })
        .Static("Claim", [](lua_State* L) { return lua_gettop(L) + 2; })
        // A C API function may leave its arguments below its results.
        .Static("KeepArgs", [](lua_State* L) {
          lua_pushnumber(L, lua_gettop(L));
          return 1;
        })
        .Static("Sum", [](int a, int b) { return a + b; });
  }
};

TEST_F(StackCheckTest, UnbalancedBoundCallsAbortNamingTheFunction) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"Test.Checked.Leak(3)", "'Test.Checked.Leak' left the stack unbalanced: 3 values on it after 1 arguments and 1 results"},
      {"Test.Checked.Claim(1)", "'Test.Checked.Claim' left the stack unbalanced"},
  };
  for (const Case& c : cases) EXPECT_DEATH(Run(c.chunk), c.message) << c.chunk;
}

TEST_F(StackCheckTest, BalancedCallsPassTheCheck) {
  auto r = Run("return Test.Checked.Sum(2, 3), Test.Checked.KeepArgs('a', 'b'), select('#', Test.Checked.KeepArgs())");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].AsNumber(), 5);
  EXPECT_EQ(r[1].AsNumber(), 2);
  EXPECT_EQ(r[2].AsNumber(), 1);
}

}  // namespace
