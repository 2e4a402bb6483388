#pragma once
// Registry references and the liveness token they share with their state.
//
// A Ref keeps one Lua value alive in the registry. It holds the state's Life, so
// once the state is closed every use raises lua::StateClosed and every release is
// a no-op. Releases made on another thread wait for the main thread.

#include <lua.hpp>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lua {

namespace detail {

struct Core;

// Shared by a state and everything made in it; `main` goes null when it closes.
struct Life {
  lua_State* main = nullptr;
  // The thread host code runs on: the main thread, or the coroutine whose call
  // into the host is running. Host→Lua calls push onto this one.
  lua_State* current = nullptr;
  int callDepth = 0;  // host→Lua calls running now
  Core* core = nullptr;
  std::thread::id thread = std::this_thread::get_id();

  std::mutex mutex;  // guards `main` against readers on other threads, and `pending`
  std::vector<int> pending;
  std::atomic<bool> hasPending{false};

  bool alive() const { return main != nullptr; }
  bool onMainThread() const { return std::this_thread::get_id() == thread; }
  // The running thread; throws StateClosed once closed.
  lua_State* Current() const;
  // Frees the registry slots released on other threads (main thread only).
  void DrainPending() {
    if (hasPending.load(std::memory_order_acquire)) DrainPendingSlow();
  }
  void DrainPendingSlow();
};

// The Life of the state that L belongs to (any of its threads).
const std::shared_ptr<Life>& LifeOf(lua_State* L);

// Counts a host→Lua call and points `current` at the thread it runs on.
class CallScope {
 public:
  CallScope(Life& life, lua_State* L) : life_(life), previous_(life.current) {
    ++life_.callDepth;
    life_.current = L;
  }
  ~CallScope() {
    --life_.callDepth;
    life_.current = previous_;
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  Life& life_;
  lua_State* previous_;
};

}  // namespace detail

class Ref {
 public:
  Ref() = default;
  ~Ref() { Release(); }
  Ref(Ref&& other) noexcept;
  Ref& operator=(Ref&& other) noexcept;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  // References the value at idx (nil makes an empty Ref).
  static Ref FromStack(lua_State* L, int idx);

  // False when never set, released, or the state is closed.
  bool valid() const { return ref_ != LUA_NOREF && life_ && life_->alive(); }
  explicit operator bool() const { return valid(); }
  bool stateAlive() const { return life_ && life_->alive(); }

  // Pushes the value onto the running thread and returns that thread. Throws
  // StateClosed after close, lua::Error when the reference is empty.
  lua_State* Push() const;
  void Push(lua_State* L) const;

  // Frees the registry slot; a no-op when empty or after close.
  void Release() noexcept;

  const std::shared_ptr<detail::Life>& life() const { return life_; }

 private:
  std::shared_ptr<detail::Life> life_;
  int ref_ = LUA_NOREF;
};

}  // namespace lua
