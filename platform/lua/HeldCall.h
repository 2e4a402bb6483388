#pragma once
// One script function called many times in a row from host code, as a drain of
// received packets does. The message handler, the function and a few constant
// texts stay on the stack between calls, so each call pushes only its own
// arguments: a text argument equal to a held one is pushed from its slot instead
// of being looked up in the string table again. Calls behave like Function::Call
// (protected, errors as ScriptError, the stack left as it was).
//
// The held slots sit in the stack frame that was running when it was made. While
// another frame runs (a nested host→Lua call, another thread), once the state has
// closed, or when something cut the stack below the slots, `usable()` is false
// and the caller makes plain calls instead. Main thread only.

#include <lua.hpp>

#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lua/Value.h"

namespace lua {

class HeldCall {
 public:
  HeldCall(const Function& function, std::span<const std::string_view> texts = {});
  ~HeldCall();
  HeldCall(const HeldCall&) = delete;
  HeldCall& operator=(const HeldCall&) = delete;

  bool usable() const {
    return life_->alive() && life_->current == L_ && life_->callDepth == depth_ && lua_gettop(L_) >= top_;
  }

  // Calls with any host arguments and drops the results. Only while usable().
  template <typename... A>
  void Call(A&&... args) {
    lua_State* L = Begin(static_cast<int>(sizeof...(A)));
    detail::StackRestore restore(L, lua_gettop(L) - 1);
    (PushArg(L, std::forward<A>(args)), ...);
    Run(static_cast<int>(sizeof...(A)));
  }

 private:
  struct Text {
    std::string_view text;
    int slot;
  };

  // Pushes the function; answers the thread to push the arguments onto.
  lua_State* Begin(int nargs);
  void Run(int nargs);

  template <typename V>
  void PushArg(lua_State* L, V&& value) {
    if constexpr (std::is_same_v<std::decay_t<V>, std::string_view>) {
      for (const Text& t : texts_)
        if (t.text.size() == value.size() && std::memcmp(t.text.data(), value.data(), value.size()) == 0)
          return lua_pushvalue(L, t.slot);
    }
    Push(L, std::forward<V>(value));
  }

  std::shared_ptr<detail::Life> life_;
  lua_State* L_ = nullptr;
  int depth_ = 0;    // host→Lua calls running when made
  int handler_ = 0;  // then the function, then the texts
  int top_ = 0;      // the last held slot
  std::vector<Text> texts_;
};

}  // namespace lua
