/*
 * Each frame the dispatcher hands beginning touches to recognizers with room, then passes each
 * recognizer its own touches through Process, which moves its state and calls the handler through
 * Report. Before its first report an exclusive recognizer goes through TryBegin, which asks the
 * dispatcher whether a running one blocks it and, if not, fails the rivals still waiting. When the
 * last tracked touch is gone, the dispatcher puts the recognizer back to Possible. Handlers run in
 * the middle of this loop, so membership is checked again around each call.
 */
#include "platform/engine/input/Gestures.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"

namespace engine {

std::string_view ToString(GestureRecognizerState state) {
  switch (state) {
    case GestureRecognizerState::Possible: return "Possible";
    case GestureRecognizerState::Began: return "Began";
    case GestureRecognizerState::Executing: return "Executing";
    case GestureRecognizerState::Ended: return "Ended";
    case GestureRecognizerState::EndPending: return "EndPending";
    case GestureRecognizerState::Failed: return "Failed";
  }
  return "?";
}

namespace {
float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
bool Gone(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }
bool AnyCanceled(const std::vector<Touch>& touches) {
  return std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return t.phase == TouchPhase::Canceled; });
}
}  // namespace

// ---- recognizer base -----------------------------------------------------------

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::AllowSimultaneousExecution(GestureRecognizer* other) {
  if (!other || other == this) return;
  // MayRunWith looks only in the recognizer's own list, so both sides need an entry; the check
  // first keeps repeated calls from adding duplicates.
  if (!MayRunWith(*other)) together_.push_back(other);
  if (!other->MayRunWith(*this)) other->together_.push_back(this);
}

bool GestureRecognizer::MayRunWith(const GestureRecognizer& other) const {
  return std::find(together_.begin(), together_.end(), &other) != together_.end();
}

// Bypasses TryBegin and the dispatcher, so no rival blocks or fails. The last focus is set as
// well, so the next Report measures its delta from the injected point.
void GestureRecognizer::Inject(const Update& update) {
  state_ = update.state;
  focusX_ = update.focus.x;
  focusY_ = update.focus.y;
  deltaX_ = update.delta.x;
  deltaY_ = update.delta.y;
  distanceX_ = update.distance.x;
  distanceY_ = update.distance.y;
  lastFocus_ = update.focus;
  SetScale(update.scaleMultiplier);
  if (stateUpdated) stateUpdated(*this);
}

Vector2 GestureRecognizer::Centroid(const std::vector<Touch>& touches) {
  Vector2 sum;
  for (auto& t : touches) sum = sum + t.position;
  // An empty list gives the zero vector instead of a division by zero.
  return touches.empty() ? sum : sum * (1.0f / static_cast<float>(touches.size()));
}

bool GestureRecognizer::AllLifted(const std::vector<Touch>& touches) {
  return std::all_of(touches.begin(), touches.end(), Gone);
}

// A recognizer that is not exclusive, or has no dispatcher, begins freely. Permission is asked
// before Began runs, so one that is refused does not fail any rivals.
bool GestureRecognizer::TryBegin() {
  if (!exclusive_ || !dispatcher_) return true;
  if (!dispatcher_->MayBegin(*this)) return false;
  dispatcher_->Began(*this);
  return true;
}

// Delta is taken from the last reported focus and distance from the start: with start x 100, last
// 112 and focus 115, delta is 3 and distance 15. All values are stored before the handler runs, so
// it can read them.
void GestureRecognizer::Report(GestureRecognizerState state, Vector2 focus) {
  state_ = state;
  deltaX_ = focus.x - lastFocus_.x;
  deltaY_ = focus.y - lastFocus_.y;
  distanceX_ = focus.x - start_.x;
  distanceY_ = focus.y - start_.y;
  focusX_ = focus.x;
  focusY_ = focus.y;
  lastFocus_ = focus;
  if (stateUpdated) stateUpdated(*this);
}

void GestureRecognizer::Fail() {
  // Silent: a gesture that never began has nothing to tell its handler.
  state_ = GestureRecognizerState::Failed;
}

// ---- recognizers ------------------------------------------------------------------

void TapGestureRecognizer::Process(const std::vector<Touch>& touches, float) {
  if (state() != GestureRecognizerState::Possible) return;
  Vector2 c = Centroid(touches);
  // These limits are tested before the lift, so a touch that lifts too late or too far away fails
  // instead of counting as a tap.
  if (AnyCanceled(touches) || Distance(c, start_) > movementThreshold || elapsed_ > maximumDuration) {
    Fail();
    return;
  }
  if (!AllLifted(touches)) return;
  if (TryBegin())
    Report(GestureRecognizerState::Ended, c);
  else
    Fail();
}

void PanGestureRecognizer::Process(const std::vector<Touch>& touches, float) {
  Vector2 c = Centroid(touches);
  if (state() == GestureRecognizerState::Possible) {
    if (AnyCanceled(touches)) {
      Fail();
    } else if (Distance(c, start_) >= threshold) {
      if (TryBegin())
        Report(GestureRecognizerState::Began, c);
      else
        Fail();
    }
    return;
  }
  if (!running()) return;
  // Movement is reported before the lift, so the last step arrives as Executing and the Ended that
  // follows in the same frame has a delta of zero. A canceled touch ends a running pan as well,
  // because AllLifted counts it.
  if (c.x != focusX() || c.y != focusY()) Report(GestureRecognizerState::Executing, c);
  if (AllLifted(touches)) Report(GestureRecognizerState::Ended, c);
}

void ScaleGestureRecognizer::Process(const std::vector<Touch>& touches, float) {
  std::vector<Touch> down;
  for (auto& t : touches)
    if (!Gone(t)) down.push_back(t);
  Vector2 c = Centroid(touches);
  // Needs two touches still down. When one lifts, a running scale ends with factor 1, so a handler
  // that multiplies by it does not apply the last step twice.
  if (down.size() < 2) {
    if (running()) {
      scaleMultiplier_ = 1;
      Report(GestureRecognizerState::Ended, c);
    }
    return;
  }
  c = Centroid(down);
  float d = Distance(down[0].position, down[1].position);
  if (state() == GestureRecognizerState::Possible) {
    // Zero means no distance has been recorded yet: the first frame with both touches down only
    // stores the starting distance.
    if (startDistance_ <= 0) {
      startDistance_ = lastDistance_ = d;
      return;
    }
    if (std::abs(d - startDistance_) >= threshold) {
      if (TryBegin()) {
        scaleMultiplier_ = 1;
        // Steps count from the distance at which the gesture began, so the movement spent on
        // reaching the threshold does not zoom. Starting at 100 and beginning at 112, a next
        // distance of 126 gives 126 / 112 = 1.125, or 1.25 with a zoomSpeed of 2.
        lastDistance_ = d;
        Report(GestureRecognizerState::Began, c);
      } else {
        Fail();
      }
    }
    return;
  }
  // Only a changed distance makes a step; moving both touches in parallel reports nothing. The
  // zero check protects the division below.
  if (!running() || d == lastDistance_ || lastDistance_ <= 0) return;
  scaleMultiplier_ = 1 + (d / lastDistance_ - 1) * zoomSpeed;
  lastDistance_ = d;
  Report(GestureRecognizerState::Executing, c);
}

void LongPressGestureRecognizer::Process(const std::vector<Touch>& touches, float) {
  Vector2 c = Centroid(touches);
  if (state() == GestureRecognizerState::Possible) {
    if (AnyCanceled(touches) || Distance(c, start_) > movementThreshold) {
      // A touch that lifts in the very frame the time is reached does not begin a long press. Once
      // begun, the movement threshold no longer applies.
      Fail();
    } else if (!AllLifted(touches) && elapsed_ >= minimumDuration) {
      if (TryBegin())
        Report(GestureRecognizerState::Began, c);
      else
        Fail();
    }
    return;
  }
  if (!running()) return;
  // Unlike the pan, a lift gives a single update: Ended carries the final movement itself.
  if (AllLifted(touches))
    Report(GestureRecognizerState::Ended, c);
  else if (c.x != focusX() || c.y != focusY())
    Report(GestureRecognizerState::Executing, c);
}

void SwipeGestureRecognizer::Process(const std::vector<Touch>& touches, float) {
  Vector2 c = Centroid(touches);
  if (state() == GestureRecognizerState::Possible) {
    // Cleared before the report, so a position the handler sets at Began is kept and later steps
    // add to it.
    position = {};
    Report(GestureRecognizerState::Began, c);
    return;
  }
  if (!running()) return;
  if (c.x != focusX() || c.y != focusY()) {
    // Must come before Report, which overwrites the old focus: from focus x 100 to 107, position
    // grows by 7.
    position = position + Vector2{c.x - focusX(), c.y - focusY()};
    Report(GestureRecognizerState::Executing, c);
  }
  if (AllLifted(touches)) Report(GestureRecognizerState::Ended, c);
}

// ---- dispatcher -------------------------------------------------------------------

GestureDispatcher::~GestureDispatcher() {
  // Recognizers are shared and may outlive the dispatcher, so their back pointer must not be left
  // dangling.
  for (auto& r : recognizers_) {
    r->dispatcher_ = nullptr;
    r->tracked_.clear();
  }
}

GestureDispatcher& GestureDispatcher::Shared() { return Engine::Get().gestures(); }

bool GestureDispatcher::Exists() {
  auto* engine = Engine::TryGet();
  return engine && engine->gesturesIfAny();
}

void GestureDispatcher::Add(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  if (recognizer->dispatcher_ == this) return;
  // A recognizer belongs to one dispatcher at a time; the shared pointer held here keeps it alive
  // while the old one lets go.
  if (recognizer->dispatcher_) recognizer->dispatcher_->Remove(recognizer.get());
  recognizer->dispatcher_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void GestureDispatcher::Remove(GestureRecognizer* recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
  if (it == recognizers_.end()) return;
  (*it)->dispatcher_ = nullptr;
  (*it)->tracked_.clear();
  recognizers_.erase(it);
}

bool GestureDispatcher::MayBegin(const GestureRecognizer& r) const {
  for (auto& other : recognizers_)
    if (other.get() != &r && other->exclusive_ && other->running() && !r.MayRunWith(*other)) return false;
  return true;
}

void GestureDispatcher::Began(GestureRecognizer& r) {
  auto list = recognizers_;
  // Only recognizers that are waiting with touches fail; one without touches stays ready for a
  // later touch.
  for (auto& other : list)
    if (other.get() != &r && other->dispatcher_ == this && other->exclusive_ && !r.MayRunWith(*other) &&
        other->state_ == GestureRecognizerState::Possible && !other->tracked_.empty())
      other->Fail();
}

void GestureDispatcher::Process(const std::vector<Touch>& touches, float dt) {
  auto list = recognizers_;  // handlers may add or remove recognizers
  for (auto& t : touches) {
    if (t.phase != TouchPhase::Began) continue;
    for (auto& r : list) {
      if (r->dispatcher_ != this) continue;
      if (static_cast<int>(r->tracked_.size()) >= r->maximumNumberOfTouchesToTrack) continue;
      bool accepted = true;
      if (filter_) {
        try {
          // If the filter throws, accepted keeps its initial true and the touch is tracked.
          accepted = filter_(*r, t);
        } catch (const std::exception& e) {
          Log::Errorf("Exception in the gesture touch filter: {}", e.what());
        }
      }
      if (accepted) r->tracked_.push_back(t.fingerId);
    }
  }
  auto find = [&](int id) -> const Touch* {
    for (auto& t : touches)
      if (t.fingerId == id) return &t;
    return nullptr;
  };
  std::vector<Touch> mine;
  for (auto& r : list) {
    if (r->dispatcher_ != this) continue;
    mine.clear();
    // One pass does two jobs: it collects this frame's touches and drops ids that no longer have
    // one.
    std::erase_if(r->tracked_, [&](int id) {
      const Touch* t = find(id);
      if (t) mine.push_back(*t);
      return t == nullptr;
    });
    if (!mine.empty()) {
      // The first frame with touches fixes the start point and adds no time, so elapsed_ grows
      // from the second frame on. A finger that joins later does not move the start point.
      if (!r->engaged_) {
        r->engaged_ = true;
        r->start_ = r->lastFocus_ = GestureRecognizer::Centroid(mine);
      } else {
        r->elapsed_ += dt;
      }
      try {
        r->Process(mine, dt);
      } catch (const std::exception& e) {
        Log::Errorf("Exception in a {} gesture handler: {}", r->kind(), e.what());
      }
    }
    // The handler may just have removed this recognizer, whose tracked touches are then already
    // cleared.
    if (r->dispatcher_ != this) continue;
    // Lifted touches are dropped only after Process, which needs to see them in order to end a
    // gesture.
    std::erase_if(r->tracked_, [&](int id) {
      const Touch* t = find(id);
      return !t || Gone(*t);
    });
    // While a tracked touch stays down, a failed or ended recognizer keeps its state, so it cannot
    // begin again halfway through the same touch.
    if (r->tracked_.empty() && r->engaged_) {
      // Back to waiting once the touches are gone.
      r->state_ = GestureRecognizerState::Possible;
      r->elapsed_ = 0;
      r->engaged_ = false;
      r->ResetGesture();
    }
  }
}

}  // namespace engine
