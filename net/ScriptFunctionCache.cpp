#include "net/ScriptFunctionCache.h"

#include "framework/scripthost/CallMethod.h"

namespace net {

bool ScriptFunctionCache::Resolve() {
  // The manager or its state may have gone (or been replaced) since the lookup.
  if (function_ && function_->valid() && manager_ && manager_->hasState()) return true;
  Forget();
  Tessaro::LuaManager* manager = Tessaro::Util::LuaManagerWithState();
  if (!manager) return false;
  function_ = manager->GetFunction(name_);  // logs when nothing is there
  if (!function_) return false;
  manager_ = manager;
  return true;
}

bool ScriptFunctionCache::Held() {
  if (!heldTried_) {
    heldTried_ = true;
    held_.emplace(*function_, texts_);
  }
  return held_ && held_->usable();
}

}  // namespace net
