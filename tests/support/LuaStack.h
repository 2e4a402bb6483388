#pragma once
// Stack-balance checks for every Lua-facing test.
//
//   TEST_F(LuaTest, X) { ... }                  // fails when the stack top is not 0 at the end
//   EXPECT_STACK_BALANCED(state, f.Call(1));    // one call leaves the stack as it found it
//   testsupport::StackBalance balance(state);   // the same for a scope
//   EXPECT_EQ(ErrorOf("error('x')"), "test:1: x");  // the message of the script error a chunk raises

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/lua/Error.h"
#include "platform/lua/State.h"

namespace testsupport {

class StackBalance {
 public:
  explicit StackBalance(const lua::State& state) : state_(state), top_(state.closed() ? 0 : lua_gettop(state.raw())) {}
  ~StackBalance() {
    if (!state_.closed()) {
      EXPECT_EQ(lua_gettop(state_.raw()), top_) << "the Lua stack is not balanced";
    }
  }
  StackBalance(const StackBalance&) = delete;
  StackBalance& operator=(const StackBalance&) = delete;

 private:
  const lua::State& state_;
  int top_;
};

// The message of the script error the call raises; "(no error)" when it raises none.
inline std::string ScriptErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const lua::ScriptError& e) {
    return e.message();
  }
  return "(no error)";
}

// A fresh state per test; the stack must be empty when the test ends.
class LuaTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!state.closed()) {
      EXPECT_EQ(lua_gettop(state.raw()), 0) << "the Lua stack is not balanced";
    }
  }
  // Runs a chunk and returns its results.
  std::vector<lua::Value> Run(std::string_view chunk) { return state.DoString(chunk, "test"); }
  // The message of the script error the chunk raises; "(no error)" when it raises none.
  std::string ErrorOf(std::string_view chunk) {
    return ScriptErrorOf([&] { Run(chunk); });
  }

  lua::State state;
};

}  // namespace testsupport

#define EXPECT_STACK_BALANCED(state, ...)             \
  do {                                               \
    ::testsupport::StackBalance stackBalance_(state); \
    __VA_ARGS__;                                     \
  } while (0)
