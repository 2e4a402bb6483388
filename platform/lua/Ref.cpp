#include "platform/lua/Ref.h"

#include <cassert>

#include "platform/lua/Error.h"

namespace lua {
namespace detail {

lua_State* Life::Current() const {
  if (!main) throw StateClosed();
  assert(onMainThread() && "the Lua state is used off the main thread");
  return current;
}

void Life::DrainPendingSlow() {
  std::vector<int> slots;
  {
    std::lock_guard lock(mutex);
    slots.swap(pending);
    hasPending.store(false, std::memory_order_release);
  }
  if (!main) return;
  for (int slot : slots) luaL_unref(current, LUA_REGISTRYINDEX, slot);
}

}  // namespace detail

Ref::Ref(Ref&& other) noexcept : life_(std::move(other.life_)), ref_(other.ref_) {
  other.ref_ = LUA_NOREF;
}

Ref& Ref::operator=(Ref&& other) noexcept {
  if (this != &other) {
    Release();
    life_ = std::move(other.life_);
    ref_ = other.ref_;
    other.ref_ = LUA_NOREF;
  }
  return *this;
}

Ref Ref::FromStack(lua_State* L, int idx) {
  Ref ref;
  if (lua_isnoneornil(L, idx)) return ref;
  ref.life_ = detail::LifeOf(L);
  lua_pushvalue(L, idx);
  ref.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  return ref;
}

lua_State* Ref::Push() const {
  if (!life_ || ref_ == LUA_NOREF) throw Error("use of an empty Lua reference");
  lua_State* L = life_->Current();
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  return L;
}

void Ref::Push(lua_State* L) const {
  if (!life_ || ref_ == LUA_NOREF) throw Error("use of an empty Lua reference");
  if (!life_->alive()) throw StateClosed();
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
}

void Ref::Release() noexcept {
  if (ref_ == LUA_NOREF || !life_) {
    ref_ = LUA_NOREF;
    return;
  }
  detail::Life& life = *life_;
  if (life.onMainThread()) {
    if (life.alive()) luaL_unref(life.current, LUA_REGISTRYINDEX, ref_);
  } else {
    // The registry is not ours to touch from here; the main thread frees it.
    std::lock_guard lock(life.mutex);
    if (life.alive()) {
      life.pending.push_back(ref_);
      life.hasPending.store(true, std::memory_order_release);
    }
  }
  ref_ = LUA_NOREF;  // the Life stays: a released reference can still say it was released
}

}  // namespace lua
