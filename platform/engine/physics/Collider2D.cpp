/*
 * Builds the world-space shapes of box, circle and polygon colliders and answers point, bounds and
 * body queries. WorldMatrix reduces the transform to a plane mapping, a BuildShape override sends
 * its local geometry through it, and the geometry helpers work on the result. Shapes are reused
 * between calls, so BuildShape must set the radius even for polygons: a negative one marks a shape
 * made of paths. Enabling a collider in a scene lists it with the physics world, and disabling it
 * takes it off.
 */
#include "platform/engine/physics/Collider2D.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/engine/physics/detail/Geometry2D.h"

namespace engine {

namespace {
// True only when out was written. A missing key is silent and a malformed value is logged; both
// leave out as it was, so the defaults survive.
bool ReadVector2(const nlohmann::json& fields, const char* key, Vector2& out) {
  auto it = fields.find(key);
  if (it == fields.end()) return false;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    Log::Errorf("Collider field {} must be [x, y]", key);
    return false;
  }
  out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  return true;
}
}  // namespace

// Solves the two equations of Apply by determinants. With origin (1, 1), axisX (2, 0) and axisY
// (0, 4), the world point (5, 9) has det 8, dx 4 and dy 8, which gives local (2, 2). On failure
// local is left untouched.
bool Affine2D::Invert(Vector2 world, Vector2& local) const {
  float det = axisX.x * axisY.y - axisY.x * axisX.y;
  if (det == 0 || !std::isfinite(det)) return false;
  float dx = world.x - origin.x, dy = world.y - origin.y;
  local = {(dx * axisY.y - axisY.x * dy) / det, (axisX.x * dy - dx * axisX.y) / det};
  return true;
}

Affine2D Collider2D::WorldMatrix() const {
  const Transform* t = transform();
  if (!t) return {};
  // The world matrix restricted to the z = 0 plane: world = R (S * local) + P.
  Vector3 p = t->position(), s = t->lossyScale();
  Quaternion r = t->rotation();
  // These are the images of the local unit axes. Dropping their z flattens a tilted object onto
  // the plane: turned 60 degrees about y, its x axis shrinks to half its length.
  Vector3 x = r.Rotate({s.x, 0, 0}), y = r.Rotate({0, s.y, 0});
  return {{p.x, p.y}, {x.x, x.y}, {y.x, y.y}};
}

bool Collider2D::Participates() const {
  return !destroyed() && enabled() && sceneObject() && sceneObject()->inScene() &&
         sceneObject()->activeInHierarchy();
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  if (!Participates()) return false;
  // One buffer per thread, so concurrent queries do not overwrite each other's shape. It may still
  // hold the center of an earlier circle, which the negative radius of a path shape marks as
  // unused.
  thread_local Shape shape;  // reused: wall scans ask this for many points
  BuildShape(WorldMatrix(), shape);
  return detail::ShapeContains(shape.paths, shape.center, shape.radius, worldPoint);
}

// Unlike OverlapPoint this does not ask Participates, so a disabled collider still reports its
// box.
Bounds2D Collider2D::bounds() const {
  Shape shape;
  BuildShape(WorldMatrix(), shape);
  return detail::ShapeBounds(shape.paths, shape.center, shape.radius);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Asked for every collider at every physics step: the class name (a body's is
  // always its own, the class being final) spares the cast for the other components.
  for (const SceneObject* o = sceneObject(); o; o = o->parent())
    for (auto& c : o->components())
      if (c->className() == "Rigidbody2D") {
        auto* body = dynamic_cast<Rigidbody2D*>(c.get());
        if (!body) continue;
        // A destroyed body ends the search on its own object only: the break leaves the inner
        // loop, and the walk goes on with the parent.
        if (!body->destroyed()) return body;
        break;  // the first body of an object is the one that counts, as GetComponent finds it
      }
  return nullptr;
}

void Collider2D::OnEnable() {
  if (sceneObject() && sceneObject()->inScene()) Engine::Get().physics().Add(this);
}

void Collider2D::OnDisable() { Engine::Get().physics().Remove(this); }

void Collider2D::Deserialize(const nlohmann::json& fields, const AssetResolver&) {
  ReadVector2(fields, "offset", offset_);
  if (auto it = fields.find("isTrigger"); it != fields.end() && it->is_boolean()) isTrigger_ = it->get<bool>();
}

// ---- box --------------------------------------------------------------------

void BoxCollider2D::BuildShape(const Affine2D& world, Shape& out) const {
  Vector2 h{size_.x * 0.5f, size_.y * 0.5f}, c = offset();
  out.radius = -1;
  out.paths.resize(1);
  auto& quad = out.paths[0];
  quad.resize(4);
  // The corners run around the box, so neighbours in the list share an edge. The offset is added
  // before the mapping and therefore turns and scales with the object.
  quad[0] = world.Apply({c.x - h.x, c.y - h.y});
  quad[1] = world.Apply({c.x + h.x, c.y - h.y});
  quad[2] = world.Apply({c.x + h.x, c.y + h.y});
  quad[3] = world.Apply({c.x - h.x, c.y + h.y});
  // True for an unrotated box or a quarter turn that swaps the axes exactly. The physics step then
  // takes the overlap of the bounding boxes as the answer; a tiny rounding remainder just sends
  // the pair to the full shape test.
  out.axisAligned = (world.axisX.y == 0 && world.axisY.x == 0) || (world.axisX.x == 0 && world.axisY.y == 0);
}

void BoxCollider2D::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  Collider2D::Deserialize(fields, assets);
  ReadVector2(fields, "size", size_);
}

// ---- circle -------------------------------------------------------------------

void CircleCollider2D::BuildShape(const Affine2D& world, Shape& out) const {
  out.paths.clear();
  out.axisAligned = false;
  out.center = world.Apply(offset());
  // A circle stays a circle under uneven scale, and the larger axis decides: radius 0.5 at scale
  // (2, 3) becomes 1.5. The absolute value matters because a negative radius would read as a path
  // shape.
  float sx = std::hypot(world.axisX.x, world.axisX.y), sy = std::hypot(world.axisY.x, world.axisY.y);
  out.radius = std::abs(radius_) * std::max(sx, sy);
}

void CircleCollider2D::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  Collider2D::Deserialize(fields, assets);
  if (auto it = fields.find("radius"); it != fields.end() && it->is_number()) radius_ = it->get<float>();
}

// ---- polygon ------------------------------------------------------------------

void PolygonCollider2D::setPathCount(int count) { paths_.resize(static_cast<size_t>(std::max(count, 0))); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  // Shared empty path, so an index out of range still yields a valid reference.
  static const std::vector<Vector2> none;
  return index >= 0 && index < pathCount() ? paths_[static_cast<size_t>(index)] : none;
}

void PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0) {
    Log::Errorf("PolygonCollider2D.SetPath: index {} is negative", index);
    return;
  }
  // Growing fills the gap with empty paths: setting index 3 on a collider with one path leaves
  // paths 1 and 2 empty.
  if (index >= pathCount()) setPathCount(index + 1);
  paths_[static_cast<size_t>(index)] = std::move(points);
}

void PolygonCollider2D::BuildShape(const Affine2D& world, Shape& out) const {
  out.radius = -1;
  out.axisAligned = false;
  out.paths.resize(paths_.size());
  Vector2 c = offset();
  for (size_t i = 0; i < paths_.size(); ++i) {
    auto& dst = out.paths[i];
    // Resizing drops points left from a longer path in a reused shape, while keeping its memory.
    dst.resize(paths_[i].size());
    for (size_t k = 0; k < paths_[i].size(); ++k) dst[k] = world.Apply(paths_[i][k] + c);
  }
}

void PolygonCollider2D::Deserialize(const nlohmann::json& fields, const AssetResolver& assets) {
  Collider2D::Deserialize(fields, assets);
  auto it = fields.find("paths");
  if (it == fields.end()) return;
  if (!it->is_array()) {
    Log::Error("PolygonCollider2D field paths must be a list of point lists");
    return;
  }
  std::vector<std::vector<Vector2>> paths;
  for (auto& path : *it) {
    // Added before the check, so an entry that is not a list becomes an empty path and the ones
    // after it keep their indexes. A bad point is left out of its path.
    auto& points = paths.emplace_back();
    if (!path.is_array()) continue;
    for (auto& p : path)
      if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
        points.push_back({p[0].get<float>(), p[1].get<float>()});
      else
        Log::Error("PolygonCollider2D: a path point must be [x, y]");
  }
  paths_ = std::move(paths);
}

}  // namespace engine
