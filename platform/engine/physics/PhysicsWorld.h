#pragma once
// The 2D physics step and the 3D pick.
//
// PhysicsStep() runs after the FixedUpdate pass of every fixed step (and directly
// in tests): pending body moves are applied, world shapes are rebuilt, pairs are
// found (sort and sweep along the axis of widest spread, then an exact shape
// test), and contacts that began
// since the last step are reported on both sides, lower collider id first, pairs in
// (lower id, higher id) order; then trigger pairs that parted report trigger-exit
// the same way.
//
// Which pairs count: two colliders on different objects and different bodies where
// at least one side has a rigid body or is a trigger (so a collider without a body
// still meets triggers). A pair with a trigger raises trigger callbacks, any other
// a collision with contact points taken from the overlap of the two world boxes:
// when the overlap is thinner in y, two points of equal y (its mid line) at the
// overlap's x ends; otherwise two points of equal x at its y ends.
//
// A collider that stops taking part (disabled, its object deactivated, or
// destroyed, the latter at the end of the frame with the other callbacks) raises
// trigger-exit for its trigger pairs at that moment; collision pairs just end.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class BoxCollider;

struct Ray {
  Vector3 origin;
  Vector3 direction;  // need not be unit length; distances are in its units
};

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vector3 point;
  float distance = 0;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep();

  // The nearest 3D box collider the ray enters within maxDistance (a ray starting
  // inside a box hits it at distance 0).
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e30f) const;

  // Registration, from the components' enable and disable.
  void Add(Collider2D* collider);
  void Remove(Collider2D* collider);
  void Add(BoxCollider* collider);
  void Remove(BoxCollider* collider);
  void QueueMove(Rigidbody2D* body);

  // Pairs in contact after the last step, as (lower id, higher id) collider ids.
  std::vector<std::pair<uint64_t, uint64_t>> Contacts() const;

 private:
  struct Pair {
    Collider2D* a;  // lower id
    Collider2D* b;
    bool trigger;
  };
  struct Entry;
  static bool Less(const Pair& x, const Pair& y);
  void RaiseBegin(const Pair& pair);
  void RaiseExit(const Pair& pair);
  bool Tracked(const Pair& pair) const;

  std::vector<Collider2D*> colliders_;
  std::vector<BoxCollider*> boxes_;
  std::vector<Ref<Rigidbody2D>> moves_;
  std::vector<Pair> pairs_;  // sorted by ids
  std::vector<Entry> entries_;  // scratch reused by every step
  std::vector<Pair> found_;     // scratch
};

}  // namespace engine
