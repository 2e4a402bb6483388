#pragma once
// Gesture recognizers fed by the frame's touches, and the shared dispatcher that
// feeds them.
//
// Each recognizer tracks up to maximumNumberOfTouchesToTrack touches that began
// while it had room and that the dispatcher's touch filter let through (the filter
// is asked once per beginning touch per recognizer). Its state moves
// Possible → Began → Executing … → Ended, or to Failed; after Ended or Failed it
// returns to Possible once its touches are gone. The handler (stateUpdated) is
// called at every state update: Began, each Executing step and Ended; a recognizer
// that fails before it began goes to Failed without a call.
// EndPending is part of the state set but no recognizer here waits on another, so
// none enters it.
//
// Recognizers run one at a time: one that begins fails the others that track
// touches unless the two were allowed to run together (AllowSimultaneousExecution),
// and one cannot begin while another runs that it may not run with. The swipe
// recognizer stands outside this: it neither blocks nor is blocked.
//
// Thresholds, in pixels and seconds, are ours: a tap fails after moving 15 px or
// lasting 0.5 s; a pan begins after its focus moved 10 px; a scale begins when the
// distance between its two touches changed by 10 px, reports the factor of each
// step (1 + (ratio − 1) × zoomSpeed) and 1 when it ends; a long press begins after
// minimumDuration without moving 15 px.
//
// Tests drive a recognizer either through touches (Input::TouchDown …) or by
// injecting a state update (Inject), which sets the values and calls the handler.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/input/Input.h"

namespace engine {

enum class GestureRecognizerState { Possible, Began, Executing, Ended, EndPending, Failed };

std::string_view ToString(GestureRecognizerState state);

class GestureDispatcher;

class GestureRecognizer {
 public:
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  virtual std::string_view kind() const = 0;  // "tap", "pan", "scale", "long press", "swipe"

  GestureRecognizerState state() const { return state_; }
  // Centre of the tracked touches, screen pixels, origin bottom left.
  float focusX() const { return focusX_; }
  float focusY() const { return focusY_; }
  // Focus movement since the previous update, and since the gesture began.
  float deltaX() const { return deltaX_; }
  float deltaY() const { return deltaY_; }
  float distanceX() const { return distanceX_; }
  float distanceY() const { return distanceY_; }

  int maximumNumberOfTouchesToTrack = 1;
  std::function<void(GestureRecognizer&)> stateUpdated;

  // Symmetric: either may begin while the other runs.
  void AllowSimultaneousExecution(GestureRecognizer* other);
  bool MayRunWith(const GestureRecognizer& other) const;

  struct Update {
    GestureRecognizerState state = GestureRecognizerState::Possible;
    Vector2 focus, delta, distance;
    float scaleMultiplier = 1;
  };
  void Inject(const Update& update);

  const std::vector<int>& trackedTouches() const { return tracked_; }

 protected:
  GestureRecognizer() = default;
  bool running() const {
    return state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Executing;
  }
  // One frame with the tracked touches of this frame (those that ended included).
  virtual void Process(const std::vector<Touch>& touches, float dt) = 0;
  virtual void ResetGesture() {}
  virtual void SetScale(float) {}
  bool exclusive_ = true;

  // Helpers for the recognizers.
  static Vector2 Centroid(const std::vector<Touch>& touches);
  static bool AllLifted(const std::vector<Touch>& touches);
  bool TryBegin();
  void Report(GestureRecognizerState state, Vector2 focus);
  void Fail();

  Vector2 start_;  // focus when the touches began
  float elapsed_ = 0;

 private:
  friend class GestureDispatcher;
  GestureDispatcher* dispatcher_ = nullptr;
  bool engaged_ = false;  // has touches since it last waited
  GestureRecognizerState state_ = GestureRecognizerState::Possible;
  float focusX_ = 0, focusY_ = 0, deltaX_ = 0, deltaY_ = 0, distanceX_ = 0, distanceY_ = 0;
  Vector2 lastFocus_;
  std::vector<int> tracked_;
  std::vector<const GestureRecognizer*> together_;
};

class TapGestureRecognizer final : public GestureRecognizer {
 public:
  std::string_view kind() const override { return "tap"; }
  float maximumDuration = 0.5f;
  float movementThreshold = 15;

 protected:
  void Process(const std::vector<Touch>& touches, float dt) override;
};

class PanGestureRecognizer final : public GestureRecognizer {
 public:
  std::string_view kind() const override { return "pan"; }
  float threshold = 10;

 protected:
  void Process(const std::vector<Touch>& touches, float dt) override;
};

class ScaleGestureRecognizer final : public GestureRecognizer {
 public:
  ScaleGestureRecognizer() { maximumNumberOfTouchesToTrack = 2; }
  std::string_view kind() const override { return "scale"; }
  float zoomSpeed = 1;
  float threshold = 10;
  // The factor of the last update; 1 means no change.
  float scaleMultiplier() const { return scaleMultiplier_; }

 protected:
  void Process(const std::vector<Touch>& touches, float dt) override;
  void ResetGesture() override { startDistance_ = lastDistance_ = 0; }
  void SetScale(float m) override { scaleMultiplier_ = m; }

 private:
  float scaleMultiplier_ = 1;
  float startDistance_ = 0, lastDistance_ = 0;
};

class LongPressGestureRecognizer final : public GestureRecognizer {
 public:
  std::string_view kind() const override { return "long press"; }
  float minimumDuration = 0.6f;
  float movementThreshold = 15;

 protected:
  void Process(const std::vector<Touch>& touches, float dt) override;
};

// Begins when its touch goes down (position 0), steps on every move with the
// touch's delta after advancing position by it, and ends when the touch lifts.
// Owners may set position (in their own units) at the beginning.
class SwipeGestureRecognizer final : public GestureRecognizer {
 public:
  SwipeGestureRecognizer() { exclusive_ = false; }
  std::string_view kind() const override { return "swipe"; }
  Vector2 position;

 protected:
  void Process(const std::vector<Touch>& touches, float dt) override;
};

class GestureDispatcher {
 public:
  GestureDispatcher() = default;
  ~GestureDispatcher();  // recognizers still held elsewhere are let go
  GestureDispatcher(const GestureDispatcher&) = delete;
  GestureDispatcher& operator=(const GestureDispatcher&) = delete;

  // The running engine's shared dispatcher, created on first use.
  static GestureDispatcher& Shared();
  static bool Exists();

  void Add(std::shared_ptr<GestureRecognizer> recognizer);
  void Remove(GestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& recognizers() const { return recognizers_; }

  // Asked for every beginning touch, once per recognizer with room for it; false
  // keeps the touch from that recognizer.
  using TouchFilter = std::function<bool(GestureRecognizer&, const Touch&)>;
  void SetTouchFilter(TouchFilter filter) { filter_ = std::move(filter); }

  // One frame: hands out the new touches and runs every recognizer, in the order
  // they were added. Called by the engine after the input of the frame.
  void Process(const std::vector<Touch>& touches, float dt);

 private:
  friend class GestureRecognizer;
  bool MayBegin(const GestureRecognizer& r) const;
  void Began(GestureRecognizer& r);

  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  TouchFilter filter_;
};

}  // namespace engine
