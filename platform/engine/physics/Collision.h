#pragma once
// What a 3D collision callback hands its components: the other object and the first
// contact point. There is no 3D solver; physics code and tests fill it in.

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

struct Collision {
  Ref<SceneObject> other;
  Vector3 point;
};

}  // namespace engine
