#pragma once
// One tween: a value that moves from a start to an end over a duration, after an
// optional delay, along an ease curve. Tweens are made and advanced by the
// TweenRunner; the handle (a shared pointer) stays safe to use after the tween ended.
//
// A tween with a target ends (killed, no callbacks) once the target is destroyed,
// before it touches the target again. Start values are read when the delay is over,
// on the first advance, never inside the call that made the tween; a zero duration
// therefore completes on the next advance. Callbacks are released when a tween ends.

#include <functional>

#include "platform/engine/tween/Ease.h"
#include "platform/engine/core/Object.h"

namespace engine {

class Tween {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; meant before the tween starts. A negative delay or duration counts as 0.
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // The object the tween belongs to (lookups by target, death); none: a free tween.
  Tween& SetTarget(Object* target);
  // Called after every step that moved the value.
  Tween& OnUpdate(std::function<void()> callback);
  // Called once when the tween reaches its end (not when it is killed).
  Tween& OnComplete(std::function<void()> callback);

  Ease ease() const { return ease_; }
  float duration() const { return static_cast<float>(duration_); }
  float delay() const { return static_cast<float>(delay_); }
  Object* target() const { return target_.get(); }
  bool hasTarget() const { return hasTarget_; }
  // Seconds played since the delay ended.
  float elapsed() const { return static_cast<float>(elapsed_); }

  bool isActive() const { return state_ == State::Running; }     // neither completed nor killed
  bool isPlaying() const { return isActive() && started_; }     // active and past its delay
  bool isComplete() const { return state_ == State::Completed; }

  // Ends the tween where it is; with complete, it first jumps to its end (callbacks
  // included). Nothing for a tween that has ended.
  void Kill(bool complete = false);
  // Jumps to the end now: the value takes its end, OnUpdate runs, and OnComplete runs
  // when withCallbacks is set. Nothing for a tween that has ended.
  void Complete(bool withCallbacks = true);

 protected:
  Tween(float duration, Object* target);

  // The delay is over: read the start values.
  virtual void Begin() {}
  // Puts the value at the eased progress (0 start, 1 end; beyond for overshooting curves).
  virtual void Apply(float eased) = 0;

 private:
  friend class TweenRunner;
  enum class State { Running, Completed, Killed };

  // One step of dt scaled seconds.
  void Advance(double dt);
  bool TargetGone() const { return hasTarget_ && !target_; }
  void StartIfNeeded();
  void Finish(State state, bool withCallbacks);

  double duration_;
  double delay_ = 0;
  double waited_ = 0;
  double elapsed_ = 0;
  Ease ease_ = kDefaultEase;
  Ref<Object> target_;
  bool hasTarget_ = false;
  bool started_ = false;
  State state_ = State::Running;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
};

}  // namespace engine
