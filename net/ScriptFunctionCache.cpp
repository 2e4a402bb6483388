#include "net/ScriptFunctionCache.h"


namespace net {

bool ScriptFunctionCache::Resolve() {
  // The state may have closed (or been replaced) since the lookup: the function
  // found then is no longer valid.
  if (function_ && function_->valid()) return true;
  Forget();
  Tessaro::ScriptHost* host = Tessaro::ScriptHost::WithState();
  if (!host) return false;
  function_ = host->GetFunction(name_);  // logs when nothing is there
  return function_.has_value();
}

bool ScriptFunctionCache::Held() {
  if (!heldTried_) {
    heldTried_ = true;
    held_.emplace(*function_, texts_);
  }
  return held_ && held_->usable();
}

}  // namespace net
