/*
 * Drives a tween from its delay through its steps to a single end. Advance gathers time, calls
 * Begin once, then hands eased progress to Apply; Complete jumps straight to the end. Every ending
 * goes through Finish, and since Apply and callbacks can end the tween themselves, its state is
 * checked again after them.
 */
#include "platform/engine/tween/Tween.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// Sums of frame times carry rounding; a step this close to the end is the end.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Tween::Tween(float duration, Object* target) : duration_(std::max(0.0f, duration)) { SetTarget(target); }

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  // Remembers that a target was given, so a destroyed one can be told from a free tween.
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (isActive()) onUpdate_ = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (isActive()) onComplete_ = std::move(callback);
  return *this;
}

void Tween::StartIfNeeded() {
  if (started_) return;
  // Set before Begin, so a getter that calls back into the tween cannot start it twice.
  started_ = true;
  Begin();
}

void Tween::Advance(double dt) {
  if (!isActive()) return;
  if (TargetGone()) return Finish(State::Killed, false);
  if (!started_) {
    waited_ += dt;
    if (waited_ + kTimeEpsilon < delay_) return;
    // Time beyond the delay counts as play: delay 0.5 with steps of 0.2 starts on the third step
    // with 0.1 left.
    dt = std::max(0.0, waited_ - delay_);
    StartIfNeeded();
    if (!isActive() || TargetGone()) return Finish(State::Killed, false);
  }
  elapsed_ += dt;
  const bool atEnd = elapsed_ + kTimeEpsilon >= duration_;
  // A zero duration is already at its end, so the division is skipped.
  const double t = atEnd ? 1.0 : elapsed_ / duration_;
  Apply(Evaluate(ease_, static_cast<float>(t)));
  if (onUpdate_) {
    auto update = onUpdate_;  // the callback may replace or release itself
    update();
  }
  if (isActive() && atEnd) Finish(State::Completed, true);
}

void Tween::Complete(bool withCallbacks) {
  if (!isActive()) return;
  if (TargetGone()) return Finish(State::Killed, false);
  StartIfNeeded();
  if (!isActive()) return;
  elapsed_ = duration_;
  Apply(1.0f);
  if (onUpdate_) {
    auto update = onUpdate_;
    update();
  }
  if (isActive()) Finish(State::Completed, withCallbacks);
}

void Tween::Kill(bool complete) {
  if (!isActive()) return;
  if (complete) Complete(true);
  if (isActive()) Finish(State::Killed, false);
}

void Tween::Finish(State state, bool withCallbacks) {
  state_ = state;
  // The state is set and the callback moved out before it runs, so a Kill or Complete from inside
  // it does nothing.
  auto complete = std::move(onComplete_);
  onComplete_ = nullptr;
  onUpdate_ = nullptr;
  if (withCallbacks && complete) complete();
}

}  // namespace engine
