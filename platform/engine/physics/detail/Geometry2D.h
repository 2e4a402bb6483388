#pragma once
// Exact tests on world shapes: closed polygons (one or more paths) and circles.
// Boundaries are closed everywhere: touching counts.

#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/physics/Collider2D.h"

namespace engine::detail {

using Paths = std::vector<std::vector<Vector2>>;

// On an edge, or inside an odd number of paths. A circle when radius >= 0.
bool ShapeContains(const Paths& paths, Vector2 center, float radius, Vector2 p);
Bounds2D ShapeBounds(const Paths& paths, Vector2 center, float radius);

struct ShapeView {
  const Paths* paths;
  Vector2 center;
  float radius;  // >= 0: a circle
};
bool ShapesOverlap(const ShapeView& a, const ShapeView& b);

}  // namespace engine::detail
