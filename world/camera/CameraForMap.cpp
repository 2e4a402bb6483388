#include "world/camera/CameraForMap.h"

namespace world {

engine::Routine CameraForMap::HandleBoundaryAndPos(float, float, float) { co_return; }

}  // namespace world
