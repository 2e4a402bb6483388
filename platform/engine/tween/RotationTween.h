#pragma once
// Rotation tweens on a getter and setter of a quaternion: to a rotation by the
// shortest way, and by Euler angles as a blendable change.

#include <functional>

#include "platform/engine/core/Math.h"
#include "platform/engine/tween/Tween.h"

namespace engine {

// Spherical interpolation along the shorter arc; t beyond 0..1 extrapolates.
Quaternion Slerp(Quaternion a, Quaternion b, float t);

class RotationTween final : public Tween {
 public:
  using Getter = std::function<Quaternion()>;
  using Setter = std::function<void(const Quaternion&)>;
  RotationTween(Getter getter, Setter setter, Quaternion end, float duration, Object* target = nullptr);

 protected:
  void Begin() override;
  void Apply(float eased) override;

 private:
  Getter getter_;
  Setter setter_;
  Quaternion start_;
  Quaternion end_;
};

// Turns by the Euler angles (degrees) over the tween. Each step multiplies the
// current rotation by that step's share only, so other tweens of the same rotation
// blend with it; the steps add up to exactly the angles asked for.
class RotateByTween final : public Tween {
 public:
  using Getter = std::function<Quaternion()>;
  using Setter = std::function<void(const Quaternion&)>;
  RotateByTween(Getter getter, Setter setter, Vector3 angles, float duration, Object* target = nullptr);

 protected:
  void Begin() override { applied_ = 0; }
  void Apply(float eased) override;

 private:
  Getter getter_;
  Setter setter_;
  Vector3 angles_;
  float applied_ = 0;
};

}  // namespace engine
