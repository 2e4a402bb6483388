/*
 * Moves a rotation through a getter and setter, in two ways. RotationTween reads the start once
 * and writes each step from start and end alone, so it overwrites what others did to the rotation
 * meanwhile. RotateByTween reads the current rotation at every step and multiplies in the change
 * since its last one.
 */
#include "platform/engine/tween/RotationTween.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {
Quaternion Normalized(Quaternion q) {
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion has no direction to scale, so identity stands in for a division by zero.
  if (n == 0) return Quaternion::identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}
}  // namespace

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
  if (dot < 0) {  // q and -q are the same rotation: take the shorter arc
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  double wa, wb;
  if (dot > 0.9995) {  // nearly equal: linear is exact enough and avoids 0/0
    wa = 1 - t;
    wb = t;
  } else {
    // Here dot lies in 0..0.9995, so s is at least about 0.03. For rotations 90 degrees apart
    // theta is 45 degrees, and t = 0.5 weighs both ends by 0.541.
    double theta = std::acos(dot);
    double s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalized({static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                     static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)});
}

RotationTween::RotationTween(Getter getter, Setter setter, Quaternion end, float duration, Object* target)
    : Tween(duration, target), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

void RotationTween::Begin() { start_ = getter_ ? getter_() : Quaternion::identity(); }

void RotationTween::Apply(float eased) {
  // At exactly 1 the end goes out untouched, without Slerp's rounding or sign flip.
  if (setter_) setter_(eased == 1.0f ? end_ : Slerp(start_, end_, eased));
}

RotateByTween::RotateByTween(Getter getter, Setter setter, Vector3 angles, float duration, Object* target)
    : Tween(duration, target), getter_(std::move(getter)), setter_(std::move(setter)), angles_(angles) {}

void RotateByTween::Apply(float eased) {
  if (!getter_ || !setter_) return;
  // (Euler(prev))^-1 * Euler(now) makes the products of all steps telescope to Euler(angles).
  Quaternion previous = Quaternion::Euler(angles_ * applied_);
  Quaternion now = Quaternion::Euler(angles_ * eased);
  // With 90 degrees about one axis, eased 0.25 then 0.75 turns by 22.5 and then 45.
  applied_ = eased;
  setter_(Normalized(getter_() * (previous.inverse() * now)));
}

}  // namespace engine
