/*
 * Lays out the held slots as handler, function, then texts. Each call copies the function above
 * them in Begin, and Run makes the protected call with the held handler.
 */
#include "platform/lua/HeldCall.h"

#include "platform/lua/detail/Core.h"

namespace lua {

HeldCall::HeldCall(const Function& function, std::span<const std::string_view> texts) {
  const Ref* ref = function.ref();
  if (!ref || !ref->valid()) throw Error("call of a released function reference");
  life_ = ref->life();
  L_ = life_->Current();
  depth_ = life_->callDepth;
  if (!lua_checkstack(L_, static_cast<int>(texts.size()) + 2)) throw Error("Lua stack overflow");
  handler_ = detail::PushTraceback(L_, *life_->core);
  ref->Push(L_);
  for (std::string_view text : texts) {
    lua_pushlstring(L_, text.data(), text.size());
    // Only the view is kept, so the caller's characters must outlive this object.
    texts_.push_back({text, lua_gettop(L_)});
  }
  top_ = lua_gettop(L_);
}

HeldCall::~HeldCall() {
  // When not usable, the slots may be gone or under another frame, so the stack is left alone.
  if (usable()) lua_settop(L_, handler_ - 1);
}

lua_State* HeldCall::Begin(int nargs) {
  life_->DrainPending();
  if (!lua_checkstack(L_, nargs + 1)) throw Error("Lua stack overflow");
  lua_pushvalue(L_, handler_ + 1);
  return L_;
}

void HeldCall::Run(int nargs) {
  detail::CallScope scope(*life_, L_);
  int status = lua_pcall(L_, nargs, 0, handler_);
  if (status != 0) detail::ThrowScriptError(L_, status);
}

}  // namespace lua
