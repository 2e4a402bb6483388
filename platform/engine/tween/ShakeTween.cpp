/*
 * Builds a zigzag of offsets in the constructor and plays it back around an origin read when the
 * tween starts. All random numbers are drawn during construction, so Apply only finds its segment
 * and interpolates. Each step writes origin plus offset, which replaces changes made to the
 * position by others during the shake.
 */
#include "platform/engine/tween/ShakeTween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3 Unit(Vector3 v, Vector3 fallback) {
  float m = v.magnitude();
  return m < 1e-6f ? fallback : v / m;
}

// Keeps the axes that shake; a direction of only still axes falls back to the first moving one.
Vector3 Masked(Vector3 v, Vector3 strength) {
  // Only zero or non-zero counts here; the size of the strength is applied when the path point is
  // stored.
  Vector3 mask{strength.x != 0 ? 1.0f : 0.0f, strength.y != 0 ? 1.0f : 0.0f, strength.z != 0 ? 1.0f : 0.0f};
  Vector3 fallback = mask.x != 0 ? Vector3{1, 0, 0} : mask.y != 0 ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
  return Unit(Vector3::Scale(v, mask), fallback);
}

// A uniform z with a uniform angle spreads directions evenly over the sphere. The order of the two
// draws is part of what a seed reproduces.
Vector3 RandomDirection(Random& random) {
  float z = random.Range(-1.0f, 1.0f);
  float phi = random.Range(0.0f, 2 * std::numbers::pi_v<float>);
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

ShakeTween::ShakeTween(Getter getter, Setter setter, float duration, const ShakeSettings& settings, Random& random,
                       Object* target)
    : Tween(duration, target), getter_(std::move(getter)), setter_(std::move(setter)), snapping_(settings.snapping) {
  // Vibrato 10 over 0.5 seconds gives 5 swings, so 7 points and 6 segments with the zero ends. At
  // least one swing is made even for zero duration.
  const int shakes = std::max(1, static_cast<int>(static_cast<float>(std::max(0, settings.vibrato)) *
                                                  std::max(0.0f, duration)));
  const float turn = std::clamp(settings.randomness, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180;
  path_.push_back({});
  Vector3 direction = Masked(RandomDirection(random), settings.strength);
  for (int i = 0; i < shakes; ++i) {
    if (i > 0) {
      // Swing back the other way, turned by up to `randomness` degrees.
      Vector3 base = -direction;
      Vector3 side = RandomDirection(random);
      // Removing the part along base leaves a perpendicular, so the cosine and sine mix below
      // turns by the chosen angle.
      side = Unit(side - base * Dot(side, base), Vector3{-base.y, base.x, 0});
      float angle = random.Range(0.0f, turn);
      direction = Masked(base * std::cos(angle) + side * std::sin(angle), settings.strength);
    }
    // Five swings fade as 1, 0.8, 0.6, 0.4, 0.2.
    float fade = settings.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
    path_.push_back(Vector3::Scale(direction, settings.strength) * fade);
  }
  path_.push_back({});
}

void ShakeTween::Begin() { origin_ = getter_ ? getter_() : Vector3{}; }

void ShakeTween::Apply(float eased) {
  // Overshooting curves leave 0..1, which would index outside the path.
  const float t = std::clamp(eased, 0.0f, 1.0f);
  const size_t segments = path_.size() - 1;
  const float at = t * static_cast<float>(segments);
  // With 6 segments, t = 0.25 gives at = 1.5: segment 1, halfway. The minimum keeps t = 1 in the
  // last segment.
  const size_t index = std::min(segments - 1, static_cast<size_t>(at));
  const float local = at - static_cast<float>(index);
  Vector3 a = path_[index], b = path_[index + 1];
  Vector3 position = t >= 1 ? origin_ : origin_ + (a + (b - a) * local);
  if (snapping_) position = {std::round(position.x), std::round(position.y), std::round(position.z)};
  if (setter_) setter_(position);
}

}  // namespace engine
