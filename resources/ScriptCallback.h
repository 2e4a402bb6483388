#pragma once
// The callback type of the resource manager's script-facing operations: a native
// function today; the Lua binding layer fills it with a script function reference.
// Invoke calls it (answering whether anything ran); Clear releases it for good, so
// a released script reference never runs again.

#include <functional>
#include <memory>
#include <utility>

namespace Tessaro {

template <typename... Args>
class ScriptCallback {
 public:
  ScriptCallback() = default;
  ScriptCallback(std::function<void(Args...)> native)  // NOLINT: implicit, like a function argument
      : slot_(native ? std::make_shared<std::function<void(Args...)>>(std::move(native)) : nullptr) {}

  explicit operator bool() const { return slot_ && *slot_; }
  bool Invoke(Args... args) const {
    if (!*this) return false;
    auto running = *slot_;  // survives a Clear made by the call itself
    running(std::forward<Args>(args)...);
    return true;
  }
  void Clear() {
    if (slot_) *slot_ = nullptr;
  }

 private:
  std::shared_ptr<std::function<void(Args...)>> slot_;
};

}  // namespace Tessaro
