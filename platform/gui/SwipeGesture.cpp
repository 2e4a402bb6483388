/*
 * Tracks one touch for a host object: the stage calls Begin, Move and End with stage points, and
 * each updates the displacement before running its handler.
 */
#include "platform/gui/SwipeGesture.h"

#include "platform/gui/Stage.h"
#include "platform/gui/UIObject.h"

namespace gui {

SwipeGesture::SwipeGesture(UIObject* host) : host_(host) {
  if (host) {
    Stage::inst().AddGesture(this);
    registered_ = true;
  }
}

SwipeGesture::~SwipeGesture() { Dispose(); }

void SwipeGesture::Dispose() {
  if (registered_)
    if (auto* stage = Stage::TryGet()) stage->RemoveGesture(this);
  registered_ = false;
  active_ = false;
  onBegin_ = onMove_ = onEnd_ = nullptr;
}

void SwipeGesture::Begin(engine::Vector2 p) {
  if (!host_) return;
  active_ = true;
  last_ = p;
  position = {};
  delta = {};
  // The handler is copied because it may replace its own slot or call Dispose(), which would
  // destroy the function while it runs. No member is used after the call.
  if (auto handler = onBegin_) handler();
}

void SwipeGesture::Move(engine::Vector2 p) {
  if (!active_ || !host_) return;
  delta = p - last_;
  last_ = p;
  position = position + delta;
  if (auto handler = onMove_) handler();
}

void SwipeGesture::End(engine::Vector2 p) {
  if (!active_) return;
  active_ = false;
  delta = p - last_;
  last_ = p;
  if (!host_) return;
  if (auto handler = onEnd_) handler();
}

}  // namespace gui
