#pragma once
// What a 2D collision callback receives: the two colliders, the other side's object
// and body, and the contact points. Each side of each new contact gets its own
// record, which stays valid (through its handles) after the callback returns.

#include <vector>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
  Vector2 point;
};

struct Collision2D {
  Ref<Collider2D> collider;       // the other side's collider
  Ref<Collider2D> ownCollider;    // the receiving side's own collider
  Ref<SceneObject> gameObject;    // the other side's object
  Ref<Rigidbody2D> rigidbody;     // the other side's body, if any
  std::vector<ContactPoint2D> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
