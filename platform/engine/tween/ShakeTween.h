#pragma once
// Shakes a position around the place it had when the tween started, and brings it
// back there at the end. The path is fixed when the tween is made, from the engine's
// random source, so a seeded run shakes the same way every time.

#include <functional>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Random.h"
#include "platform/engine/tween/Tween.h"

namespace engine {

struct ShakeSettings {
  Vector3 strength{1, 1, 1};  // largest offset along each axis; a 0 axis stays still
  int vibrato = 10;           // direction changes per second
  float randomness = 90;      // degrees (0 to 180) a new direction may turn away from the opposite of the last
  bool snapping = false;      // whole-number positions
  bool fadeOut = true;        // the offsets shrink towards the end
};

class ShakeTween final : public Tween {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(const Vector3&)>;
  ShakeTween(Getter getter, Setter setter, float duration, const ShakeSettings& settings, Random& random,
             Object* target = nullptr);

  // Offsets from the origin the path passes through, first and last 0.
  const std::vector<Vector3>& path() const { return path_; }

 protected:
  void Begin() override;
  void Apply(float eased) override;

 private:
  Getter getter_;
  Setter setter_;
  bool snapping_;
  Vector3 origin_;
  std::vector<Vector3> path_;
};

}  // namespace engine
