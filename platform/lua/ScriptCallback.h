#pragma once
// A callback handed to a host operation: a native std::function or a script
// function. Every host operation that takes a callback from scripts takes this.
//
// The release policy says when a script function's reference goes: OneShot after
// its first call, UntilCleared when Clear() is called (or the last copy goes).
// Copies share one slot, so clearing any copy clears them all, and a cleared or
// released callback never runs again. Callbacks from scripts start as UntilCleared;
// an operation that calls back once sets OneShot.
//
// Invoke runs on the main thread only. A script error comes back as ScriptError.
// Invoking an empty or cleared callback, or one whose state has closed, does
// nothing and answers false; clearing after close is a no-op.

#include <functional>
#include <memory>
#include <utility>

#include "platform/lua/Call.h"
#include "platform/lua/Value.h"

namespace lua {

enum class CallbackPolicy { UntilCleared, OneShot };

template <typename... Args>
class ScriptCallback {
 public:
  ScriptCallback() = default;
  ScriptCallback(std::function<void(Args...)> native, CallbackPolicy policy = CallbackPolicy::UntilCleared)
      : slot_(native ? std::make_shared<Slot>(Slot{std::move(native), {}, policy}) : nullptr) {}
  ScriptCallback(Function script, CallbackPolicy policy = CallbackPolicy::UntilCleared)
      : slot_(script ? std::make_shared<Slot>(Slot{{}, std::move(script), policy}) : nullptr) {}

  // Something to call: set, not cleared, and (for a script function) its state open.
  explicit operator bool() const { return slot_ && (slot_->native || slot_->script.valid()); }
  bool isScript() const { return slot_ && slot_->script.valid(); }
  const Function* script() const { return slot_ ? &slot_->script : nullptr; }

  CallbackPolicy policy() const { return slot_ ? slot_->policy : CallbackPolicy::UntilCleared; }
  void SetPolicy(CallbackPolicy policy) {
    if (slot_) slot_->policy = policy;
  }

  // Calls the callback; answers whether one ran.
  bool Invoke(Args... args) const {
    if (!*this) return false;
    Slot& slot = *slot_;
    if (slot.policy == CallbackPolicy::OneShot) {
      // Taken out before the call: a nested invocation finds it gone.
      Slot taken = std::exchange(slot, Slot{{}, {}, slot.policy});
      Run(taken, std::forward<Args>(args)...);
      taken.script.Release();
    } else {
      // A copy keeps the callable alive if the call clears this callback.
      Slot running = slot;
      Run(running, std::forward<Args>(args)...);
    }
    return true;
  }
  bool operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

  // Releases the callback for every copy.
  void Clear() {
    if (!slot_) return;
    slot_->native = nullptr;
    slot_->script.Release();
  }

 private:
  struct Slot {
    std::function<void(Args...)> native;
    Function script;
    CallbackPolicy policy = CallbackPolicy::UntilCleared;
  };

  static void Run(const Slot& slot, Args&&... args) {
    if (slot.native)
      slot.native(std::forward<Args>(args)...);
    else
      slot.script.template Call<void>(std::forward<Args>(args)...);
  }

  std::shared_ptr<Slot> slot_;
};

// From scripts: a function (UntilCleared) or nil (an empty callback).
template <typename... Args>
struct Stack<ScriptCallback<Args...>> {
  static void Push(lua_State* L, const ScriptCallback<Args...>& callback) {
    if (!callback) return lua_pushnil(L);
    if (callback.isScript()) return Stack<Function>::Push(L, *callback.script());
    detail::PushCallable(L, "callback", [callback](Args... args) { callback.Invoke(std::forward<Args>(args)...); });
  }
  static ScriptCallback<Args...> Get(lua_State* L, int idx) {
    if (lua_isnoneornil(L, idx)) return {};
    return ScriptCallback<Args...>(Stack<Function>::Get(L, idx));
  }
  static int Fit(lua_State* L, int idx) {
    return lua_isnoneornil(L, idx) ? fit::Converts : Stack<Function>::Fit(L, idx);
  }
};

}  // namespace lua
