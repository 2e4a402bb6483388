#pragma once
// A script function called by its dotted name ("Event.Brocast") the way
// the host calls scripts by name, but looked up at most once per scope: a drain
// of the bus makes one call per delivery, and the lookup need not be repeated for
// each. Without a script host with a state a call does nothing; a missing function
// is logged and looked up again on the next call; a script error comes back as
// lua::ScriptError. Outside a scope every call looks the function up afresh.
// Inside one the function, its message handler and the constant texts named at
// construction stay on the Lua stack until the scope ends (lua::HeldCall).
// Main thread only.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ScriptHost.h"
#include "platform/lua/HeldCall.h"
#include "platform/lua/Value.h"

namespace net {

class ScriptFunctionCache {
 public:
  // `texts`: leading arguments the calls repeat (event names); they must outlive
  // the cache.
  explicit ScriptFunctionCache(std::string dottedName, std::initializer_list<std::string_view> texts = {})
      : name_(std::move(dottedName)), texts_(texts) {}

  // While it lives, a function found stays resolved.
  class Scope {
   public:
    explicit Scope(ScriptFunctionCache& cache) : cache_(cache), outer_(cache.inScope_) { cache_.inScope_ = true; }
    ~Scope() {
      cache_.inScope_ = outer_;
      if (!outer_) cache_.Forget();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ScriptFunctionCache& cache_;
    bool outer_;
  };

  // Answers whether a function ran.
  template <typename... A>
  bool Call(A&&... args) {
    // A held call exists only inside a scope; while its state lives the function
    // resolved for the scope is still the one to call.
    if (held_ && held_->usable()) {
      held_->Call(std::forward<A>(args)...);
      return true;
    }
    if (!Resolve()) return false;
    struct Done {
      ScriptFunctionCache& c;
      ~Done() {
        if (!c.inScope_) c.Forget();
      }
    } done{*this};
    if (inScope_ && Held()) {
      held_->Call(std::forward<A>(args)...);
    } else {
      function_->Call(std::forward<A>(args)...);
    }
    return true;
  }

  void Forget() {
    held_.reset();
    heldTried_ = false;
    function_.reset();
  }

 private:
  bool Resolve();
  // The held call of this scope, made on its first call; false when it cannot
  // serve this one (then the call is a plain one).
  bool Held();

  std::string name_;
  std::vector<std::string_view> texts_;
  bool inScope_ = false;
  std::optional<lua::Function> function_;
  std::optional<lua::HeldCall> held_;
  bool heldTried_ = false;
};

}  // namespace net
