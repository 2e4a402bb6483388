#pragma once
// A swipe on a UI object: a touch that begins on the object (or anything inside
// it) begins the gesture at once, at touch-down, with no movement threshold. Before
// onBegin runs, position and delta are reset to 0; before each onMove, delta is the
// move since the last event (stage pixels) and position has been advanced by it, so
// position is the displacement since touch-down. onEnd runs when the touch ends.
// Each handler is one slot: setting it replaces the previous one.

#include <functional>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace gui {

class UIObject;

class SwipeGesture {
 public:
  explicit SwipeGesture(UIObject* host);
  ~SwipeGesture();
  SwipeGesture(const SwipeGesture&) = delete;
  SwipeGesture& operator=(const SwipeGesture&) = delete;

  UIObject* host() const { return host_.get(); }
  engine::Vector2 position;
  engine::Vector2 delta;
  bool active() const { return active_; }
  // Where the touch was at the latest event, stage pixels.
  engine::Vector2 touchPoint() const { return last_; }

  void SetOnBegin(std::function<void()> handler) { onBegin_ = std::move(handler); }
  void SetOnMove(std::function<void()> handler) { onMove_ = std::move(handler); }
  void SetOnEnd(std::function<void()> handler) { onEnd_ = std::move(handler); }
  // Stops listening; handlers are dropped.
  void Dispose();

 private:
  friend class Stage;
  void Begin(engine::Vector2 stagePoint);
  void Move(engine::Vector2 stagePoint);
  void End(engine::Vector2 stagePoint);

  engine::Ref<UIObject> host_;
  engine::Vector2 last_;
  bool active_ = false;
  bool registered_ = false;
  std::function<void()> onBegin_, onMove_, onEnd_;
};

}  // namespace gui
