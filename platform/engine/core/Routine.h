#pragma once
// Routines: work spread over frames, written as C++20 coroutines.
//
//   engine::Routine Fade(Sprite* s) {
//     for (int i = 0; i < 10; ++i) { s->alpha -= 0.1f; co_await engine::NextFrame(); }
//     co_await engine::Seconds(0.5f);
//   }
//   component->StartRoutine(Fade(sprite));
//
// A routine started on a component runs its first step inside StartRoutine and is
// resumed in the frame loop's routine phase (after Update). Awaiting another routine
// starts it at once; the awaiting routine continues the moment it ends and sees its
// exception, if any.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/Object.h"

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {

// Owns the coroutine frame; the frame's promise points back without owning.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
  ~RoutineState();
  std::coroutine_handle<> handle;
  std::function<bool()> resumeWhen;  // empty: resumed only by a finishing child
  std::weak_ptr<RoutineState> continuation;  // the routine awaiting this one
  std::shared_ptr<RoutineState> awaitedChild;
  std::exception_ptr error;
  Ref<Object> owner;
  bool hasOwner = false;
  bool done = false;
  bool stopped = false;
};

}  // namespace detail

class Routine {
 public:
  struct promise_type {
    detail::RoutineState* state = nullptr;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { state->error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&&) = default;
  Routine& operator=(Routine&&) = default;

  bool valid() const { return state_ != nullptr; }
  bool done() const { return !state_ || state_->done; }

  // Awaiting a routine from another routine.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<promise_type> awaiting);
  void await_resume();

 private:
  friend class RoutineScheduler;
  explicit Routine(std::shared_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  std::shared_ptr<detail::RoutineState> state_;
};

// Names a started routine so it can be stopped; empty once it ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool running() const;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::weak_ptr<detail::RoutineState> state_;
};

// Base of the simple awaitables: sets the condition under which the routine resumes.
struct RoutineWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().state->resumeWhen = std::move(condition); }
  void await_resume() const noexcept {}
  std::function<bool()> condition;
};

// Resume in the next frame.
RoutineWait NextFrame();
// Resume once this many scaled (game) seconds have passed.
RoutineWait Seconds(float seconds);
// Resume once this many unscaled seconds have passed.
RoutineWait SecondsRealtime(float seconds);
// Resume in the first frame in which the predicate holds.
RoutineWait Until(std::function<bool()> predicate);

// Runs the routines of one engine. Owned by the engine.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  // Runs the first step now. An owner, when given, stops the routine when it dies.
  RoutineHandle Start(Routine routine, Object* owner);
  void Stop(const RoutineHandle& handle);
  void StopOwnedBy(const Object* owner);
  // The routine phase of a frame: resumes every routine whose wait is over.
  void Resume();
  void Clear();
  size_t running() const { return running_.size(); }

  // Used by Routine::await_suspend: starts a child and links it to the awaiting one.
  bool StartChild(const std::shared_ptr<detail::RoutineState>& child,
                  const std::shared_ptr<detail::RoutineState>& parent);

 private:
  void Step(const std::shared_ptr<detail::RoutineState>& state);
  void Finish(const std::shared_ptr<detail::RoutineState>& state);

  std::vector<std::shared_ptr<detail::RoutineState>> running_;
};

}  // namespace engine
