/*
 * Finds the 2D colliders that touch, compares them with the pairs of the step before and raises
 * enter and exit callbacks; it also casts rays against the listed 3D boxes. PhysicsStep applies
 * queued moves, rebuilds the shapes, sweeps for overlaps, merges the old and new pair lists and
 * only then calls components. pairs_ is kept sorted by ids with the smaller id in a, which the
 * merge and the search in Tracked depend on. Colliders are held by plain pointer, so they must be
 * removed before they are freed.
 */
#include "platform/engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Collision2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/engine/physics/detail/Geometry2D.h"

namespace engine {

// One collider's data for a single step. Body and object are looked up once here instead of for
// each pair compared.
struct PhysicsWorld::Entry {
  Collider2D* collider;
  Bounds2D box;
  Rigidbody2D* body;
  const SceneObject* object;
  uint64_t id;
};

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

namespace {

// Calls one hook on the components the object has at the start. One added by a callback misses
// this event, one that is gone by its turn is skipped, and an exception is logged without stopping
// the rest.
template <typename F>
void Deliver(SceneObject* object, std::string_view hook, F&& call) {
  if (!object) return;
  // Callbacks may add or destroy components: walk a snapshot of handles.
  std::vector<Ref<Component>> targets;
  targets.reserve(object->components().size());
  for (auto& c : object->components()) targets.emplace_back(c.get());
  for (auto& target : targets) {
    Component* c = target.get();
    if (!c) continue;
    try {
      call(*c);
    } catch (const std::exception& e) {
      Log::Errorf("Exception in {}.{}: {}", c->className(), hook, e.what());
    } catch (...) {
      Log::Errorf("Exception in {}.{}", c->className(), hook);
    }
  }
}

// Two points on the shared edge of the overlap, across its thinner direction.
std::vector<ContactPoint2D> ContactPoints(const Bounds2D& a, const Bounds2D& b) {
  // The overlap of the bounding boxes, not of the exact shapes. For x 0..4, y 0..1 against x 1..3,
  // y 0.9..2 it is x 1..3, y 0.9..1: thinner in y, so the points are (1, 0.95) and (3, 0.95).
  float x0 = std::max(a.min.x, b.min.x), x1 = std::min(a.max.x, b.max.x);
  float y0 = std::max(a.min.y, b.min.y), y1 = std::min(a.max.y, b.max.y);
  if (y1 - y0 <= x1 - x0) {
    float y = (y0 + y1) * 0.5f;
    return {{{x0, y}}, {{x1, y}}};
  }
  float x = (x0 + x1) * 0.5f;
  return {{{x, y0}}, {{x, y1}}};
}

}  // namespace

// Ordering by id rather than by address keeps the order of callbacks independent of where objects
// lie in memory.
bool PhysicsWorld::Less(const Pair& x, const Pair& y) {
  if (x.a->id() != y.a->id()) return x.a->id() < y.a->id();
  return x.b->id() < y.b->id();
}

void PhysicsWorld::PhysicsStep() {
  // Moves first: the pairs are those of the bodies' new places.
  auto moves = std::move(moves_);
  // The list is taken over first, so a move queued while the loop runs waits for the next step and
  // does not disturb the iteration.
  moves_.clear();
  for (auto& move : moves)
    if (auto* body = move.get()) body->ApplyPendingMove();

  entries_.clear();
  for (Collider2D* c : colliders_) {
    if (!c->Participates()) continue;  // destroyed this frame: its exits come with its removal
    // Shape and box are stored in the collider because the exact test and the contact points read
    // them later in the step.
    c->BuildShape(c->WorldMatrix(), c->shape_);
    c->box_ = detail::ShapeBounds(c->shape_.paths, c->shape_.center, c->shape_.radius);
    entries_.push_back({c, c->box_, c->attachedRigidbody(), c->sceneObject(), c->id()});
  }
  // Sweep along the axis where the boxes spread the most: a racing field stands in
  // lanes, where a sweep on x would compare every car of a lane with the rest of it.
  // The pairs found are the same either way; they are sorted by ids below.
  double mean[2] = {0, 0}, square[2] = {0, 0};
  for (auto& e : entries_) {
    Vector2 c = e.box.center();
    mean[0] += c.x, mean[1] += c.y, square[0] += double(c.x) * c.x, square[1] += double(c.y) * c.y;
  }
  // Compares the variances, both multiplied by the count; mean holds sums, not averages. Centers
  // at y 0 and 10 give 100 - 100 / 2 = 50, while x 1 and 1 give 2 - 4 / 2 = 0, so the sweep runs
  // along y. The max avoids dividing by zero when there are no entries.
  const bool alongY = square[1] - mean[1] * mean[1] / std::max<double>(1, double(entries_.size())) >
                      square[0] - mean[0] * mean[0] / std::max<double>(1, double(entries_.size()));
  auto lo = [alongY](const Entry& e) { return alongY ? e.box.min.y : e.box.min.x; };
  auto hi = [alongY](const Entry& e) { return alongY ? e.box.max.y : e.box.max.x; };
  auto crossLo = [alongY](const Entry& e) { return alongY ? e.box.min.x : e.box.min.y; };
  auto crossHi = [alongY](const Entry& e) { return alongY ? e.box.max.x : e.box.max.y; };
  std::sort(entries_.begin(), entries_.end(),
            [&](const Entry& x, const Entry& y) { return lo(x) != lo(y) ? lo(x) < lo(y) : x.id < y.id; });

  found_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& p = entries_[i];
    // Entries are sorted by their lower edge, so the first one that starts beyond p's upper edge
    // ends the scan: those after it start no earlier. Equal edges count as touching.
    for (size_t j = i + 1; j < entries_.size() && lo(entries_[j]) <= hi(p); ++j) {
      const Entry& q = entries_[j];
      if (crossLo(q) > crossHi(p) || crossLo(p) > crossHi(q)) continue;
      // Colliders of the same object or the same body do not pair with each other.
      if (p.object == q.object || (p.body && p.body == q.body)) continue;
      bool trigger = p.collider->isTrigger() || q.collider->isTrigger();
      // Without a body on either side a pair matters only if one of them is a trigger.
      if (!p.body && !q.body && !trigger) continue;
      const auto& sp = p.collider->shape_;
      const auto& sq = q.collider->shape_;
      // For two axis-aligned quads the box tests above are already exact, so the costlier shape
      // test is skipped.
      if (!(sp.axisAligned && sq.axisAligned) &&
          !detail::ShapesOverlap({&sp.paths, sp.center, sp.radius}, {&sq.paths, sq.center, sq.radius}))
        continue;
      // The smaller id goes first, so a pair has one form whichever collider the sweep met first.
      if (p.id < q.id)
        found_.push_back({p.collider, q.collider, trigger});
      else
        found_.push_back({q.collider, p.collider, trigger});
    }
  }
  // A collider destroyed this frame keeps its pairs until its removal raises the exits.
  for (auto& pair : pairs_)
    if (pair.a->destroyed() || pair.b->destroyed()) found_.push_back(pair);
  // The pairs carried over cannot repeat a found one, since a destroyed collider was left out of
  // the sweep.
  std::sort(found_.begin(), found_.end(), Less);

  std::vector<Pair> began, ended;
  // Walks both sorted lists together. With old pairs (1,2), (1,3) and new ones (1,3), (2,4), the
  // pair (1,2) has ended, (2,4) has begun, and (1,3) is in both and raises nothing.
  size_t i = 0, k = 0;
  while (i < pairs_.size() || k < found_.size()) {
    if (k == found_.size() || (i < pairs_.size() && Less(pairs_[i], found_[k]))) {
      ended.push_back(pairs_[i++]);
    } else if (i == pairs_.size() || Less(found_[k], pairs_[i])) {
      began.push_back(found_[k++]);
    } else {
      ++i;
      ++k;
    }
  }
  // Must come before the callbacks: a collider disabled in one of them takes its pairs out of
  // pairs_, and Tracked then sees that they are gone.
  pairs_.swap(found_);

  // Callbacks may disable or destroy colliders; a pair that ended meanwhile is skipped.
  for (auto& pair : began)
    if (Tracked(pair)) RaiseBegin(pair);
  // Solid contacts end without a callback; triggers alone have exits.
  for (auto& pair : ended)
    if (pair.trigger) RaiseExit(pair);
}

bool PhysicsWorld::Tracked(const Pair& pair) const {
  // lower_bound gives the first pair not ordered before this one, which may be a different pair,
  // hence the comparison.
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), pair, Less);
  return it != pairs_.end() && it->a == pair.a && it->b == pair.b;
}

void PhysicsWorld::RaiseBegin(const Pair& pair) {
  if (pair.trigger) {
    Deliver(pair.a->sceneObject(), "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(pair.b); });
    Deliver(pair.b->sceneObject(), "OnTriggerEnter2D", [&](Component& c) { c.OnTriggerEnter2D(pair.a); });
    return;
  }
  // Worked out once, so both sides receive the same points.
  auto points = ContactPoints(pair.a->box_, pair.b->box_);
  auto record = [&](Collider2D* own, Collider2D* other) {
    // Shared ownership lets a component keep the record after its callback returns.
    auto r = std::make_shared<Collision2D>();
    r->collider = other;
    r->ownCollider = own;
    r->gameObject = other->sceneObject();
    r->rigidbody = other->attachedRigidbody();
    r->contacts = points;
    return std::shared_ptr<const Collision2D>(std::move(r));
  };
  auto forA = record(pair.a, pair.b);
  Deliver(pair.a->sceneObject(), "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(forA); });
  auto forB = record(pair.b, pair.a);
  Deliver(pair.b->sceneObject(), "OnCollisionEnter2D", [&](Component& c) { c.OnCollisionEnter2D(forB); });
}

void PhysicsWorld::RaiseExit(const Pair& pair) {
  Deliver(pair.a->sceneObject(), "OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(pair.b); });
  Deliver(pair.b->sceneObject(), "OnTriggerExit2D", [&](Component& c) { c.OnTriggerExit2D(pair.a); });
}

void PhysicsWorld::Add(Collider2D* collider) {
  // A collider listed twice would have its pairs with others reported twice.
  if (std::find(colliders_.begin(), colliders_.end(), collider) == colliders_.end()) colliders_.push_back(collider);
}

void PhysicsWorld::Remove(Collider2D* collider) {
  std::erase(colliders_, collider);
  // The pairs are collected and raised after the erase, because a callback may remove another
  // collider and so change pairs_ while it is being walked.
  std::vector<Pair> gone;
  std::erase_if(pairs_, [&](const Pair& p) {
    if (p.a != collider && p.b != collider) return false;
    gone.push_back(p);
    return true;
  });
  for (auto& pair : gone)
    if (pair.trigger) RaiseExit(pair);
}

void PhysicsWorld::Add(BoxCollider* collider) {
  if (std::find(boxes_.begin(), boxes_.end(), collider) == boxes_.end()) boxes_.push_back(collider);
}

void PhysicsWorld::Remove(BoxCollider* collider) { std::erase(boxes_, collider); }

// The body stays where it is until the next PhysicsStep applies the move.
void PhysicsWorld::QueueMove(Rigidbody2D* body) { moves_.emplace_back(body); }

std::vector<std::pair<uint64_t, uint64_t>> PhysicsWorld::Contacts() const {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  for (auto& p : pairs_) out.emplace_back(p.a->id(), p.b->id());
  return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance) const {
  std::optional<RaycastHit> best;
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  for (BoxCollider* box : boxes_) {
    if (box->destroyed()) continue;
    Vector3 mn, mx;
    box->WorldBox(mn, mx);
    const float lo[3] = {mn.x, mn.y, mn.z}, hi[3] = {mx.x, mx.y, mx.z};
    // The stretch of the ray still inside the box; each axis can only narrow it. From z -5 in
    // direction z 1, a box at z -1..1 leaves 4..6. A ray that starts inside keeps t0 = 0 and hits
    // at distance 0.
    float t0 = 0, t1 = maxDistance;
    bool hit = true;
    for (int axis = 0; axis < 3 && hit; ++axis) {
      // A ray parallel to these two faces never crosses them, so its origin must already lie
      // between them; dividing by zero here could give NaN.
      if (d[axis] == 0) {
        hit = o[axis] >= lo[axis] && o[axis] <= hi[axis];
        continue;
      }
      float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
      // Going in the negative direction the ray meets the upper face first.
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      hit = t0 <= t1;
    }
    // The comparison is strict, so of two boxes at equal distance the one listed earlier wins.
    if (hit && (!best || t0 < best->distance))
      best = RaycastHit{box, ray.origin + ray.direction * t0, t0};
  }
  return best;
}

}  // namespace engine
