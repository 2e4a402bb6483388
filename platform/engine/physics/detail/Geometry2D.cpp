/*
 * Answers containment, bounds and overlap for circles and polygons, a radius of 0 or more choosing
 * the circle. The polygon tests rest on Cross, whose sign tells the side of a line and whose exact
 * zero means on it. Overlap of polygons pairs a containment test with an edge test, since neither
 * alone finds both a shape inside another and two outlines that cross.
 */
#include "platform/engine/physics/detail/Geometry2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Right only for a p already on the line through a and b: it compares the box of the two ends,
// which for a slanted segment also holds points off it. Callers check Cross == 0 first.
bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

bool SegmentsIntersect(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
         (d4 == 0 && OnSegment(a, b, d));
}

float SegmentDistanceSquared(Vector2 a, Vector2 b, Vector2 p) {
  Vector2 ab = b - a, ap = p - a;
  float len = ab.x * ab.x + ab.y * ab.y;
  // A segment of two equal points has no length to divide by, so t stays 0 and the distance is to
  // a.
  float t = len > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len, 0.0f, 1.0f) : 0.0f;
  Vector2 q{a.x + ab.x * t - p.x, a.y + ab.y * t - p.y};
  return q.x * q.x + q.y * q.y;
}

template <typename F>
bool AnyEdge(const Paths& paths, F&& f) {
  for (auto& path : paths) {
    const size_t n = path.size();
    if (n == 0) continue;
    for (size_t i = 0; i < n; ++i)
      if (f(path[i], path[(i + 1) % n])) return true;
  }
  return false;
}

bool PathsContain(const Paths& paths, Vector2 p) {
  bool inside = false;
  for (auto& path : paths) {
    const size_t n = path.size();
    if (n == 0) continue;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Vector2 a = path[j], b = path[i];
      if (Cross(a, b, p) == 0 && OnSegment(a, b, p)) return true;  // on the boundary
      // Counts edges crossed going right from p. An end at p's height is taken as below, which
      // keeps the parity right at vertices and skips level edges, whose height of 0 would be the
      // divisor. In a square from 0 to 2, p = (1, 1) crosses only the edge at x = 2: inside.
      if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
  }
  return inside;
}

bool AnyVertexInside(const Paths& from, const Paths& into) {
  for (auto& path : from)
    for (auto& v : path)
      if (PathsContain(into, v)) return true;
  return false;
}

}  // namespace

bool ShapeContains(const Paths& paths, Vector2 center, float radius, Vector2 p) {
  if (radius >= 0) {
    float dx = p.x - center.x, dy = p.y - center.y;
    return dx * dx + dy * dy <= radius * radius;
  }
  return PathsContain(paths, p);
}

Bounds2D ShapeBounds(const Paths& paths, Vector2 center, float radius) {
  if (radius >= 0) return {{center.x - radius, center.y - radius}, {center.x + radius, center.y + radius}};
  constexpr float inf = std::numeric_limits<float>::infinity();
  Bounds2D b{{inf, inf}, {-inf, -inf}};
  for (auto& path : paths)
    for (auto& v : path) {
      b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y)};
      b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y)};
    }
  if (b.min.x > b.max.x) return {};  // no points: an empty box at the origin
  return b;
}

bool ShapesOverlap(const ShapeView& a, const ShapeView& b) {
  if (a.radius >= 0 && b.radius >= 0) {
    float dx = a.center.x - b.center.x, dy = a.center.y - b.center.y, r = a.radius + b.radius;
    return dx * dx + dy * dy <= r * r;
  }
  if (a.radius >= 0 || b.radius >= 0) {
    const ShapeView& circle = a.radius >= 0 ? a : b;
    const ShapeView& poly = a.radius >= 0 ? b : a;
    // A small circle deep inside the polygon may reach no edge, so its centre is tested first.
    if (PathsContain(*poly.paths, circle.center)) return true;
    float r2 = circle.radius * circle.radius;
    return AnyEdge(*poly.paths, [&](Vector2 p, Vector2 q) { return SegmentDistanceSquared(p, q, circle.center) <= r2; });
  }
  // A polygon wholly inside another crosses no edge and is found here; two crossed bars have no
  // corner inside each other and are found by the edges below.
  if (AnyVertexInside(*a.paths, *b.paths) || AnyVertexInside(*b.paths, *a.paths)) return true;
  return AnyEdge(*a.paths, [&](Vector2 p, Vector2 q) {
    return AnyEdge(*b.paths, [&](Vector2 r, Vector2 s) { return SegmentsIntersect(p, q, r, s); });
  });
}

}  // namespace engine::detail
