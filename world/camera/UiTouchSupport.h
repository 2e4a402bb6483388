#pragma once
// Whether a screen point lies on the UI: the gesture layer's touch filter and the
// department areas ask it before treating a touch as one on the map.

#include "platform/engine/core/Math.h"

namespace world {

class UiTouchSupport {
 public:
  // Screen pixels, origin bottom left. True when the stage's touch hit test finds a
  // touchable object there other than the stage itself; false without a stage.
  static bool isTouchOnUI(engine::Vector2 pos);
};

}  // namespace world
