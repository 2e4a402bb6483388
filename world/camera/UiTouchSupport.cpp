#include "world/camera/UiTouchSupport.h"

#include "platform/gui/DisplayNode.h"
#include "platform/gui/Stage.h"

namespace world {

bool UiTouchSupport::isTouchOnUI(engine::Vector2 pos) {
  gui::Stage* stage = gui::Stage::TryGet();
  if (!stage) return false;
  // The stage's own conversion: y from the top, and x mirrored for a right-to-left
  // root, as the stage treats its touches.
  const gui::DisplayNode* hit = stage->HitTest(stage->ScreenToStage(pos), true);
  return hit && hit->touchable && hit != &stage->node();
}

}  // namespace world
