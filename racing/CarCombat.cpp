// The car's look-ahead, the rival's lane change, fire, contacts, effects and the
// race event sender.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/PrefabSource.h"
#include "core/RacingLinks.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "racing/CarMgr.h"
#include "racing/TrackMgr.h"

namespace {

float FixedDt() { return engine::Engine::Get().time().fixedDeltaTime; }

// Rounded to seven significant decimal digits.
double Round7(double v) {
  // One digit before the point and six after it make seven: 1.23456789 becomes 1.234568.
  char text[32];
  std::snprintf(text, sizeof text, "%.6e", v);
  return std::strtod(text, nullptr);
}

// a < b with both sides rounded to seven significant digits first. Rounding keeps
// the order and moves a value by under one part in a million, so only near-equal
// sides need the decimal form.
bool LessAt7Digits(float a, float b) {
  // Floats 1 and 1.0000001 differ by less than the relative limit, both round to 1.000000, and so
  // neither is less than the other. Two zeros also take the decimal path and compare as equal.
  const double x = a, y = b;
  if (std::fabs(x - y) > 1e-5 * std::max(std::fabs(x), std::fabs(y))) return x < y;
  return Round7(x) < Round7(y);
}

// Visits the cars on the object itself, then goes depth first through its children; an inactive
// child hides its whole subtree. The object passed in is not tested for being active, so callers
// check the root themselves. The visitor must not add or remove components, because the loop is
// iterating over that list.
template <typename F>
void ForEachCar(engine::SceneObject& object, F& visit) {
  for (auto& c : object.components())
    if (auto* car = AsCar(c.get()); car && car->enabled() && !car->destroyed()) visit(*car);
  for (size_t i = 0; i < object.children().size(); ++i) {
    engine::SceneObject& child = *object.children()[i];
    if (child.activeSelf() && !child.destroyed()) ForEachCar(child, visit);
  }
}

lua::Value Record(const std::shared_ptr<const engine::Collision2D>& collision) {
  return lua::Value::Host(collision);
}

}  // namespace

// Without a dispatcher the event is dropped silently. Scripts' answers to an event may destroy
// cars, which is why callers in this file hold a Ref across a send and test it afterwards.
void CarMgr::DispaterRacingEvent(RacingEventType eventType, CarMgr* carMgr, const lua::Value& param1,
                                 const lua::Value& param2) {
  if (auto* dispatcher = Tessaro::RacingLinks::Dispatcher())
    dispatcher->DispaterRacingEvent(static_cast<int>(eventType), carMgr, param1, param2);
}

// Returns false and leaves out untouched when the car has no box collider. The centre and size
// come from the collider's bounds, not from the transform: a box from y 2 to y 5 gives cy 3.5 and
// height 3.
bool CarMgr::Measure(Measures& out) const {
  engine::BoxCollider2D* box = mBoxCollider2D.get();
  if (!box) return false;
  const engine::Bounds2D b = box->bounds();
  out.cx = (b.min.x + b.max.x) * 0.5f;
  out.cy = (b.min.y + b.max.y) * 0.5f;
  out.width = b.max.x - b.min.x;
  out.height = b.max.y - b.min.y;
  return true;
}

// The race root is two levels above the car; null if either level is missing.
engine::SceneObject* CarMgr::RacingRoot() const {
  engine::SceneObject* group = sceneObject() ? sceneObject()->parent() : nullptr;
  return group ? group->parent() : nullptr;
}

// Looks for cars of type 0 to 3, other than this one, in a strip that starts at pos.y and reaches
// height upwards. The list is cleared before the first return, so it never keeps results of an
// earlier search. It is filled in visiting order, not by distance.
CarMgr* CarMgr::FrontSearch(engine::Vector3 pos, float width, float height, std::vector<CarMgr*>* found) {
  if (found) found->clear();
  engine::SceneObject* root = RacingRoot();
  if (!root || !root->activeInHierarchy()) return nullptr;
  CarMgr* nearest = nullptr;
  float nearestBottom = 0;
  auto visit = [&](CarMgr& car) {
    if (car.carType > 3 || &car == this) return;
    Measures m;
    if (!car.Measure(m)) return;
    // A car counts if its top is not below the start and its bottom is not beyond the strip, so
    // one that straddles pos.y is found too.
    if (m.top() < pos.y || m.bottom() - pos.y > height) return;
    const float apart = std::fabs(m.cx - pos.x);
    // For widths 1 and 1.2 the reach is 0.5 + 0.6 + 0.05 = 1.15: a car 1.1 to the side is found,
    // one 1.2 to the side is not.
    const float reach = width * 0.5f + m.width * 0.5f + 0.05f;
    if (!LessAt7Digits(apart, reach)) return;
    if (found) found->push_back(&car);
    // Nearest means the lowest bottom edge; on a tie the car visited first stays.
    if (!nearest || m.bottom() < nearestBottom) {
      nearest = &car;
      nearestBottom = m.bottom();
    }
  };
  ForEachCar(*root, visit);
  return nearest;
}

std::vector<CarMgr*> CarMgr::GetFrontCar(engine::Vector3 pos, float width, float height, CarMgr*& nearest) {
  std::vector<CarMgr*> list;
  nearest = FrontSearch(pos, width, height, &list);
  return list;
}

void CarMgr::HandleAI() {
  TrackMgr* track = TrackMgr::inst();
  if (!track) return;
  // With this flag set the event replaces the steering below.
  if (track->HandleAIReturn) {
    Send(RacingEventType::handleAI, this, 0, 0);
    return;
  }
  engine::BoxCollider2D* left = track->leftTrackBC.get();
  engine::BoxCollider2D* right = track->rightTrackBC.get();
  if (carType != 1 || !left || !right) return;
  const engine::Vector3 p = transform()->position();
  // With screenViewHeight 12 and limitY 3, the car steers only while its y is from -3 to 15.
  if (p.y > track->screenViewHeight + track->limitY || p.y < -track->limitY) return;
  Measures own;
  if (!Measure(own)) return;
  const float w = own.width;
  const float h2 = own.height / 2;
  const float ox = own.cx - p.x;
  const float oy = own.cy - p.y;

  // The front search starts from the box's unscaled offset, as the tuned races expect.
  const engine::Vector2 offset = mBoxCollider2D->offset();
  CarMgr* front = FrontSearch({p.x + offset.x, p.y + offset.y - h2, p.z}, w, track->AIDis, nullptr);
  if (!front) return;
  Measures f;
  if (!front->Measure(f)) return;
  const float fx = f.cx;
  const float fh = f.width / 2;
  const float fy = front->transform()->position().y;
  const engine::Vector3 tp = track->transform()->position();
  const float ts = track->transform()->lossyScale().x;
  auto room = [&](const engine::BoxCollider2D& edge) {
    const float ex = tp.x + edge.offset().x * ts;
    const float ew = edge.size().x * ts;
    return std::fabs(ex - fx) - ew - fh;
  };
  // A lane is open when nothing is in it, or what is in it is farther on than the front car.
  auto open = [&](CarMgr* lane) { return !lane || lane->transform()->position().y > fy; };

  int dir = 0;
  // The bottom edge of the own box, so a car driving alongside also blocks the lane.
  const float probeY = p.y + oy - h2;
  if (room(*left) > w) {
    // The extra 0.1 exceeds the 0.05 margin in FrontSearch, which keeps the front car out of its
    // own side lane. With fx 0, both widths 1 and ox 0, the probe sits at -1.1, while the reach is
    // 1.05.
    CarMgr* lane = FrontSearch({fx - fh - w / 2 - ox - 0.1f, probeY, 0}, w, track->AIDis, nullptr);
    if (open(lane)) dir = -1;
  }
  if (room(*right) > w) {
    CarMgr* lane = FrontSearch({fx + fh + w / 2 + ox + 0.1f, probeY, 0}, w, track->AIDis, nullptr);
    // If both sides are open, the car goes to the side of the front car it is already on; with
    // equal x it goes left.
    if (open(lane)) dir = dir == 0 ? 1 : (p.x > front->transform()->position().x ? 1 : -1);
  }
  // Only the pending offset changes here: AISpeed 2 and a step of 0.02 s shift it by 0.04.
  if (dir != 0) offsetPos_.x += static_cast<float>(dir) * track->AISpeed * FixedDt();
}

void CarMgr::HandleFire() {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !isFire || !IsPlayer(*track)) return;
  Measures own;
  if (!Measure(own)) return;
  const engine::Vector3 p = transform()->position();
  FrontSearch({p.x, p.y + own.height / 2, p.z}, track->fireWidth, track->fireHeight, &fireList_);
  // fireHarm is per second: 50 with a step of 0.02 s takes 1 point per call.
  const float damage = track->fireHarm * FixedDt();
  static uint64_t fireSteps = 0;
  // A fresh number per call marks the cars hit this time, so no marks need resetting. The counter
  // is shared by all cars and the first mark is 1.
  const uint64_t mark = ++fireSteps;
  engine::Ref<CarMgr> self(this);
  // The list may be reused by a script's own fire call inside an event: walk a copy of its handles.
  std::vector<engine::Ref<CarMgr>> burning(fireList_.begin(), fireList_.end());
  for (auto& ref : burning) {
    CarMgr* car = ref.get();
    if (!car || (car->carType != 2 && car->carType != 3)) continue;
    car->fireMark_ = mark;
    const bool wasAlive = car->currentHp > 0;
    car->currentHp -= damage;
    Send(RacingEventType::xuetiao, car, this, damage);
    if (!self) return;
    // Sent only in the call that takes the car from above zero to zero or below: 0.5 points with
    // damage 1 gives -0.5 and the event, and the next call finds wasAlive false. The handle is
    // read again because the event before may have destroyed the car.
    if ((car = ref.get()) && wasAlive && car->currentHp <= 0) Send(RacingEventType::zhuanghui, car, this, 1);
    if (!self) return;
  }
  engine::SceneObject* root = RacingRoot();
  if (!root || !root->activeInHierarchy()) return;
  // The cars are collected first and told afterwards, since an event handler could change the tree
  // while it is being walked. Zero damage tells the receiver that this car was not burned.
  std::vector<engine::Ref<CarMgr>> spared;
  auto visit = [&](CarMgr& car) {
    if ((car.carType == 2 || car.carType == 3) && car.fireMark_ != mark) spared.emplace_back(&car);
  };
  ForEachCar(*root, visit);
  for (auto& ref : spared) {
    if (CarMgr* car = ref.get()) Send(RacingEventType::xuetiao, car, this, 0);
    if (!self) return;
  }
}

void CarMgr::OnCollisionEnter2D(const std::shared_ptr<const engine::Collision2D>& collision) {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !collision) return;
  engine::Ref<CarMgr> self(this);
  // This flag hands the contact over to the event entirely, whereas the ExFunc hook below sends
  // its event and lets the normal handling go on.
  if (track->collisionEnterReturn) {
    Send(RacingEventType::collisionEnter, this, Record(collision), 0);
    return;
  }
  OnCollisionEnter2DExFunc(collision);
  // Fetched again because the hook's event may have replaced or removed the track manager.
  track = TrackMgr::inst();
  // Contacts of a race that is not running do nothing.
  if (!self || !track || !track->hasStart) return;
  if (carType >= 3) return;
  engine::SceneObject* other = collision->gameObject.get();
  if (!other) return;
  if (other->CompareTag("Track")) {
    if (isInvincible || isExpedite) return;
    const float dt = FixedDt();
    const bool onLeft = transform()->position().x < 0;
    // 1 stands for the left edge and 2 for the right; -1 fills the place where a contact between
    // cars passes the other car's type. The nudge afterwards points towards x 0.
    Send(RacingEventType::huohua, this, onLeft ? 1 : 2, -1);
    if (self) offsetPos_.x += onLeft ? dt : -dt;
    return;
  }
  engine::Ref<CarMgr> otherCar(other->GetComponent<CarMgr>());
  if (!otherCar) return;
  // Speed comes first, and its events can remove either car, so both handles are tested before hit
  // points are touched.
  HandleCollisionSpeed(collision, otherCar.get());
  if (self && otherCar) HandleCollisionHp(collision, otherCar.get());
}

void CarMgr::OnCollisionEnter2DExFunc(const std::shared_ptr<const engine::Collision2D>& collision) {
  TrackMgr* track = TrackMgr::inst();
  if (track && track->collisionEnterExFunc) Send(RacingEventType::collisionEnterExFunc, this, Record(collision), 0);
}

void CarMgr::HandleCollisionSpeed(const std::shared_ptr<const engine::Collision2D>& collision, CarMgr* other) {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !other || isInvincible || isExpedite) return;
  engine::Ref<CarMgr> self(this);
  engine::Ref<CarMgr> otherRef(other);
  // A mass sum of zero or below (scripts set the masses) gives no push and no slow-down.
  const float massSum = other->mass + mass;
  // The push grows with the other car's share of the mass: collisionOffset 0.3, own mass 1 and
  // other mass 2 give 0.2.
  const float d = massSum > 0 ? track->collisionOffset * other->mass / massSum : 0;
  const float slowSum = massSum + track->colliderSpeedParam;
  // Copied now, because the events below may destroy the other car before these values are used.
  const float otherMass = other->mass;
  const int otherType = other->carType;
  static const std::vector<engine::ContactPoint2D> kNone;
  const auto& points = collision ? collision->contacts : kNone;
  const bool driver = carType == 0 || carType == 1;
  const float y = transform()->position().y;

  // Two contacts at the same height mean that front and rear edges met. Having no contact points
  // is treated as running into something ahead.
  const bool lengthwise = points.empty() || (points.size() == 2 && points[0].point.y == points[1].point.y);
  if (lengthwise) {
    // The contact lies level with the car's position or below it: the car is pushed forward and
    // leaves without the slow-down or its event.
    if (!points.empty() && !(y < points[0].point.y)) {  // hit from behind
      offsetPos_.y += d;
      MovePosition(offsetPos_);
      return;
    }
    if (driver) {
      Send(RacingEventType::zhuangji, this, other, 0);
      if (!self) return;
    }
    // A side contact has both points at the same x, and the car is pushed away from that side.
    // Other patterns, such as a single point, skip the push and only slow the car.
    offsetPos_.y -= d;
  } else if (driver && points.size() == 2 && points[0].point.x == points[1].point.x) {
    const bool leftSide = points[0].point.x < transform()->position().x;
    Send(RacingEventType::huohua, this, leftSide ? 1 : 2, otherType);
    if (!self) return;
    offsetPos_.x += leftSide ? d : -d;
  }
  // Masses 1 and 2 with colliderSpeedParam 1 leave 1 / 4 of the speed.
  if (slowSum > 0) currentSpeed *= mass / (otherMass + mass + track->colliderSpeedParam);
  // If the other car is gone by now, the event carries an empty value instead.
  Send(RacingEventType::jiansu, this, otherRef.get() ? lua::Value(otherRef.get()) : lua::Value(), 0);
  if (self) MovePosition(offsetPos_);
}

void CarMgr::HandleCollisionHp(const std::shared_ptr<const engine::Collision2D>&, CarMgr* other) {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !other) return;
  const bool hard = other->carType == 2 || other->carType == 3;
  if (carType == 2) {
    // Between two cars of type 2, the one with less harm gets the event: 10 against 15 sends it
    // for the 10. With equal harm, each car's own contact sends it.
    if (hard && (other->harm >= harm || other->carType == 3)) Send(RacingEventType::zhuanghui, this, other, 0);
  } else if (carType == 1) {
    if (hard) Send(RacingEventType::zhuanghui, other, this, 0);
  } else if (carType == 0) {
    if (other->carType > 3) return;
    engine::Ref<CarMgr> self(this);
    engine::Ref<CarMgr> otherRef(other);
    if (!isInvincible && !isExpedite) {
      currentHp -= other->harm;
      Send(RacingEventType::xueLiang, this, other, 0);
      if (!self || !otherRef) return;
    }
    // Tested outside the block above, so a car already at zero ends the race even while
    // invincible.
    if (currentHp <= 0) {
      // The race ends once; later contacts of a wrecked player end nothing again.
      if (track->hpEndSent()) return;
      // Set before the events go out, so a contact raised from inside one of them cannot end the
      // race a second time.
      track->setHpEndSent();
      Send(RacingEventType::zhuanghui, this, other, 0);
      if (!self || !otherRef) return;
      Send(RacingEventType::jieshu, this, other, 0);
      return;
    }
    // A player that survives the hit still has the event sent for the type 2 or 3 car it struck.
    if (hard) Send(RacingEventType::zhuanghui, other, this, 0);
  }
}

void CarMgr::OnTriggerEnter2D(engine::Collider2D* collider) {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !collider) return;
  engine::Ref<CarMgr> self(this);
  engine::Ref<engine::Collider2D> colliderRef(collider);
  // The collision hook flag takes trigger contacts over too.
  if (track->collisionEnterReturn) {
    Send(RacingEventType::triggerEnter, this, collider, 0);
    return;
  }
  OnTriggerEnter2DExFunc(collider);
  track = TrackMgr::inst();
  if (!self || !track || !track->hasStart || !colliderRef) return;
  engine::SceneObject* other = collider->sceneObject();
  if (!other) return;
  // A type 4 object that touches the track edge gets a sideways speed back towards x 0.
  if (carType == 4 && other->CompareTag("Track"))
    currentSpeedX = transform()->position().x < 0 ? track->outfitSpeedX : -track->outfitSpeedX;
  CarMgr* otherCar = other->GetComponent<CarMgr>();
  if (!otherCar) return;
  engine::Ref<CarMgr> otherRef(otherCar);
  // The last argument tells the two endings apart: 1 for touching a type 6 car, 0 for running out
  // of hit points.
  if (otherCar->carType == 6) Send(RacingEventType::jieshu, this, otherCar, 1);
  if (!self || !otherRef) return;
  if (otherCar->carType == 4) Send(RacingEventType::daoju, this, otherCar, 0);
}

void CarMgr::OnTriggerEnter2DExFunc(engine::Collider2D* collider) {
  TrackMgr* track = TrackMgr::inst();
  if (track && track->triggerEnterExFunc) Send(RacingEventType::triggerEnterExFunc, this, collider, 0);
}

void CarMgr::PlayEffect(const std::string& effectUrl, float playTime,
                        std::function<void(engine::SceneObject*)> action) {
  // The callback may run after the car is gone, so it holds a handle, not the bare pointer; then,
  // or when nothing was loaded, no effect is made.
  engine::Ref<CarMgr> self(this);
  Tessaro::PrefabSource::Load(effectUrl, [self, playTime, action = std::move(action)](engine::SceneObject* loaded) {
    if (!loaded || !self) return;
    engine::SceneObject* effect = engine::Engine::Get().Instantiate(*loaded);
    if (!effect) return;
    engine::Ref<engine::SceneObject> effectRef(effect);
    // The action sees the effect before it is attached and may destroy it or the car, so both
    // handles are read again afterwards.
    if (action) action(effect);
    CarMgr* car = self.get();
    if (!effectRef) return;
    if (!car) {  // the action took the car away: nothing to attach to
      engine::Destroy(effect);
      return;
    }
    effect->transform()->SetParent(car->transform(), false);
    effect->transform()->setLocalPosition({0, 0, 0});
    // A playTime of zero or less starts no timer, and the effect stays until something else
    // removes it. The routine takes its values as parameters because those are copied into the
    // coroutine, while lambda captures would be gone once the lambda is destroyed.
    if (playTime > 0)
      car->StartRoutine([](engine::Ref<engine::SceneObject> target, float seconds) -> engine::Routine {
        co_await engine::Seconds(seconds);
        if (engine::SceneObject* object = target.get()) engine::Destroy(object);
      }(effectRef, playTime));
  });
}
