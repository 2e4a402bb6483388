#pragma once
// A script function called by its dotted name ("Event.Brocast") the way
// Tessaro.Util.CallMethod calls it, but looked up at most once per scope: a drain
// of the bus makes one call per delivery, and the lookup need not be repeated for
// each. Without a Lua manager with a state a call does nothing; a missing function
// is logged and looked up again on the next call; a script error comes back as
// lua::ScriptError. Outside a scope every call looks the function up afresh.
// Main thread only.

#include <optional>
#include <string>
#include <utility>

#include "framework/LuaManager.h"
#include "platform/engine/Object.h"
#include "platform/lua/Value.h"

namespace net {

class ScriptFunctionCache {
 public:
  explicit ScriptFunctionCache(std::string dottedName) : name_(std::move(dottedName)) {}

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
    if (!Resolve()) return false;
    struct Done {
      ScriptFunctionCache& c;
      ~Done() {
        if (!c.inScope_) c.Forget();
      }
    } done{*this};
    function_->Call(std::forward<A>(args)...);
    return true;
  }

  void Forget() {
    function_.reset();
    manager_.reset();
  }

 private:
  bool Resolve();

  std::string name_;
  bool inScope_ = false;
  engine::Ref<Tessaro::LuaManager> manager_;
  std::optional<lua::Function> function_;
};

}  // namespace net
