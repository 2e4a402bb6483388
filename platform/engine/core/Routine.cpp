#include "platform/engine/core/Routine.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace engine {
namespace detail {
RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}
}  // namespace detail

namespace {
void LogRoutineError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Errorf("Routine stopped by an exception: {}", e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}
}  // namespace

Routine Routine::promise_type::get_return_object() {
  auto shared = std::make_shared<detail::RoutineState>();
  shared->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  state = shared.get();
  return Routine(std::move(shared));
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> awaiting) {
  auto parent = awaiting.promise().state->shared_from_this();
  return Engine::Get().routines().StartChild(state_, parent);
}

void Routine::await_resume() {
  if (state_ && state_->error) {
    auto error = state_->error;
    state_->error = nullptr;  // the awaiting routine owns it now
    std::rethrow_exception(error);
  }
}

bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopped;
}

RoutineWait NextFrame() {
  auto frame = Engine::Get().time().frameCount;
  return RoutineWait{[frame] { return Engine::Get().time().frameCount > frame; }};
}

RoutineWait Seconds(float seconds) {
  const auto& now = Engine::Get().time();
  double until = now.time + seconds;
  int64_t frame = now.frameCount;
  return RoutineWait{[until, frame] {
    auto& t = Engine::Get().time();
    return t.frameCount > frame && t.time >= until;
  }};
}

RoutineWait SecondsRealtime(float seconds) {
  const auto& now = Engine::Get().time();
  double until = now.unscaledTime + seconds;
  int64_t frame = now.frameCount;
  return RoutineWait{[until, frame] {
    auto& t = Engine::Get().time();
    return t.frameCount > frame && t.unscaledTime >= until;
  }};
}

RoutineWait Until(std::function<bool()> predicate) { return RoutineWait{std::move(predicate)}; }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Object* owner) {
  auto state = std::move(routine.state_);
  if (!state) return {};
  if (owner) {
    state->owner = owner;
    state->hasOwner = true;
  }
  running_.push_back(state);
  RoutineHandle handle(state);
  Step(state);
  return handle;
}

bool RoutineScheduler::StartChild(const std::shared_ptr<detail::RoutineState>& child,
                                  const std::shared_ptr<detail::RoutineState>& parent) {
  if (!child || child->done) return false;
  child->owner = parent->owner;
  child->hasOwner = parent->hasOwner;
  child->continuation = parent;
  parent->resumeWhen = nullptr;
  running_.push_back(child);
  Step(child);
  if (child->done) return false;  // ended at once: go on without suspending
  // Linked only now, so a child that ends inside its first step never resumes the
  // parent from here (it is resumed by returning false above).
  parent->awaitedChild = child;
  return true;
}

void RoutineScheduler::Step(const std::shared_ptr<detail::RoutineState>& state) {
  state->resumeWhen = nullptr;
  state->handle.resume();
  if (state->handle.done()) Finish(state);
}

void RoutineScheduler::Finish(const std::shared_ptr<detail::RoutineState>& state) {
  state->done = true;
  auto parent = state->continuation.lock();
  if (!parent) {
    if (state->error) LogRoutineError(state->error);
    return;
  }
  // The awaiting routine continues now, inside the same frame phase, and sees the
  // child's exception.
  if (parent->awaitedChild == state && !parent->stopped) {
    parent->awaitedChild.reset();
    Step(parent);
  }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.state_.lock()) {
    s->stopped = true;
    for (auto child = s->awaitedChild; child; child = child->awaitedChild) child->stopped = true;
  }
}

void RoutineScheduler::StopOwnedBy(const Object* owner) {
  for (auto& s : running_)
    if (s->hasOwner && (s->owner.get() == owner || !s->owner)) s->stopped = true;
}

void RoutineScheduler::Resume() {
  // Routines started during this pass wait for the next frame's pass.
  size_t count = running_.size();
  for (size_t i = 0; i < count && i < running_.size(); ++i) {
    auto state = running_[i];  // keeps the frame alive while it runs
    if (state->done || state->stopped) continue;
    if (state->hasOwner && !state->owner) {
      state->stopped = true;
      continue;
    }
    if (state->resumeWhen && state->resumeWhen()) Step(state);
  }
  std::erase_if(running_, [](const auto& s) {
    return s->done || s->stopped || (s->hasOwner && !s->owner);
  });
}

void RoutineScheduler::Clear() {
  // Destroy frames outside the vector so a destructor that touches the scheduler
  // finds it consistent.
  auto all = std::move(running_);
  running_.clear();
  all.clear();
}

}  // namespace engine
