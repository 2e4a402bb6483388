/*
 * Runs a car's physics step as a chain of pieces that add their moves to one shared offset, which
 * goes to the body in a single move at the end. The player's converted speed becomes the track's
 * speed, and ordinary cars drift by the difference between their own converted speed and that one.
 * ConfigCar must have run before the chain does anything, and Start caches the body the final move
 * needs. Events and speed conversion can run scripts, so the track is fetched again after them.
 */
#include "racing/CarMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/RacingLinks.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Screen.h"
#include "racing/TrackMgr.h"

namespace {

// Every step piece uses the fixed step length, also when a script calls it.
float FixedDt() { return engine::Engine::Get().time().fixedDeltaTime; }

// The whole text as a number, in the "C" notation whatever the locale.
bool ParseFloat(std::string_view text, float& out) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A partial match fails: "12abc" puts 12 into out but returns false, so out counts only on true.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

CarMgr* AsCar(engine::Component* component) {
  // CarMgr is final, so the exact name misses no subclass and makes the static_cast valid.
  return component && component->className() == "CarMgr" ? static_cast<CarMgr*>(component) : nullptr;
}

bool CarMgr::IsTrackPlayer(const TrackMgr& track) const { return track.player() == this; }

void CarMgr::ConfigCar(int baseIdArg, int carTypeArg, engine::Vector3 initPosArg, float maxSpeedArg,
                       float accelerationTimeArg, float maxHpArg, float massArg, float harmArg, int directionArg,
                       float approachSpeedArg, int approachDisArg) {
  // Only the first call counts; a repeat leaves position, speed and hit points alone.
  if (hasConfig_) return;
  baseId = baseIdArg;
  carType = carTypeArg;
  initPos = initPosArg;
  hasConfig_ = true;
  SetViewInitPos();
  maxSpeed = maxSpeedArg;
  maxHp = maxHpArg;
  currentHp = maxHpArg;
  mass = massArg;
  currentSpeed = carType == 0 || carType == 1 ? 0 : maxSpeed;
  // HandelSpeed divides by this, so zero or less becomes 0.01.
  accelerationTime = accelerationTimeArg > 0 ? accelerationTimeArg : 0.01f;
  // Fetched directly, because mRigidbody2D is filled by Start, which may not have run yet.
  if (auto* body = sceneObject()->GetComponent<engine::Rigidbody2D>()) body->setMass(mass);
  harm = harmArg;
  direction = directionArg;
  if (direction == 1) {
    engine::Transform* t = transform();
    t->setRotation(engine::Quaternion::Euler({180, 0, 0}) * t->rotation());
  }
  approachSpeed = approachSpeedArg;
  approachDis = static_cast<float>(approachDisArg);
}

void CarMgr::SetViewInitPos() {
  engine::Vector3 pos = initPos;
  if (TrackMgr* track = TrackMgr::inst()) pos = pos + track->transform()->position();
  transform()->setPosition(pos);
}

void CarMgr::Start() {
  SetViewInitPos();
  mRigidbody2D = sceneObject()->GetComponent<engine::Rigidbody2D>();
  mBoxCollider2D = sceneObject()->GetComponent<engine::BoxCollider2D>();
  if (carType == 4)
    if (TrackMgr* track = TrackMgr::inst()) currentSpeedX = track->outfitSpeedX;
}

void CarMgr::FixedUpdate() {
  TrackMgr* track = TrackMgr::inst();
  if (!track) return;
  engine::Ref<CarMgr> self(this);
  // The event replaces the whole step; scripts can then call the bound pieces themselves.
  if (track->fixedUpdateReturn) {
    Send(RacingEventType::fixedUpdate, this, 0, 0);
    return;
  }
  FixedUpdateExFunc();
  track = TrackMgr::inst();
  if (!self || !track || !track->hasStart || !hasConfig_) return;

  using Piece = void (CarMgr::*)();
  // HandelSpeed comes before HandelMoveUD, which converts the speed it has just set.
  for (Piece piece : {&CarMgr::HandelSpeed, &CarMgr::HandelMoveLR, &CarMgr::HandelMoveUD, &CarMgr::HandleApproach,
                      &CarMgr::HandleAI, &CarMgr::HandleFire}) {
    (this->*piece)();
    if (!self || !TrackMgr::inst()) return;
  }
  // Offsets given through SetOffsetPos are included; those added before hasStart wait for the
  // first full step.
  MovePosition(offsetPos_);
  offsetPos_ = {};
}

void CarMgr::FixedUpdateExFunc() {
  TrackMgr* track = TrackMgr::inst();
  if (track && track->fixedUpdateExFunc) Send(RacingEventType::fixUpdateExFunc, this, 0, 0);
}

void CarMgr::SetOffsetPos(engine::Vector3 offset) { offsetPos_ = offsetPos_ + offset; }

void CarMgr::MovePosition(engine::Vector3 offset) {
  const engine::Vector3 pos = transform()->position();
  if (auto* body = mRigidbody2D.get()) body->MovePosition({pos.x + offset.x, pos.y + offset.y});
  TrackMgr* track = TrackMgr::inst();
  const float limitY = track ? track->limitY : 3;
  // pos dates from before the move, so a car crossing the limit now is removed in a later step.
  // Types 0 and 1 are kept.
  if (pos.y < -limitY && carType >= 2) engine::Destroy(sceneObject());
}

// Works on the size of the speed and restores the sign last, negative for direction 1. With
// accelerationTime 2 and a 0.02 step the gain is 100 / 2 * 0.02 = 1. The last gain may pass
// maxSpeed; the next step cuts it back unless isExpedite is set.
void CarMgr::HandelSpeed() {
  if (carType == 4) return;
  float a = std::fabs(currentSpeed);
  if (a < maxSpeed)
    a += 100 / accelerationTime * FixedDt();
  else if (!isExpedite)
    a = maxSpeed;
  SetSpeed(direction == 1 ? -a : a);
}

// Cars other than the player's only store the value. For the player each call also adds to
// distance: at 180 with a 0.02 step, 180 / 3600 * 1000 * 0.02 = 1.
void CarMgr::SetSpeed(float value) {
  currentSpeed = value;
  TrackMgr* track = TrackMgr::inst();
  if (!track || !IsPlayer(*track)) return;
  engine::Ref<CarMgr> self(this);
  const float converted = ConvertSpeed(currentSpeed);
  track = TrackMgr::inst();
  if (!self || !track) return;
  track->speed = converted;
  distance += FixedDt() * (currentSpeed / 3600 * 1000);
  Send(RacingEventType::sudu, this, currentSpeed, 0);
  if (!self) return;
  Send(RacingEventType::licheng, this, distance, 0);
  if (!self || !(track = TrackMgr::inst())) return;
  Send(RacingEventType::jiazai, this, track->transform()->position().y, 0);
}

// A script's answer counts only as a single number or numeric text; otherwise the formula applies,
// so 200 gives (10 + 20) * 1000 / 3600 = 8.33. Zero returns early, as the formula would give a
// standing car 2.78.
float CarMgr::ConvertSpeed(float value) {
  if (value == 0) return 0;
  if (auto* dispatcher = Tessaro::RacingLinks::Dispatcher()) {
    auto results = dispatcher->ConvertRacingSpeed(value);
    if (results && results->size() == 1) {
      const lua::Value& v = (*results)[0];
      if (v.kind() == lua::Value::Kind::Number) return static_cast<float>(v.AsNumber());
      float parsed = 0;
      if (v.kind() == lua::Value::Kind::String && ParseFloat(v.AsString(), parsed)) return parsed;
    }
  }
  return ((value - 100) / 10 + 20) * 1000 / 3600;
}

void CarMgr::HandelMoveLR() {
  TrackMgr* track = TrackMgr::inst();
  if (!track || !IsPlayer(*track)) return;
  const engine::Input& input = engine::Engine::Get().input();
  if (input.touchCount() == 0) return;
  const engine::Touch& touch = input.GetTouch(0);
  if (touch.phase == engine::TouchPhase::Began) lastPos_ = touch.position;
  // Other phases move the reference point too, so the next drag starts without a jump.
  if (touch.phase != engine::TouchPhase::Moved) {
    lastPos_ = touch.position;
    return;
  }
  currentPos_ = touch.position;
  const int screenWidth = engine::Screen::width();
  if (screenWidth <= 0) {  // no screen to measure the finger against
    lastPos_ = currentPos_;
    return;
  }
  // Dragging 100 pixels on a 1280 wide screen with trackWidth 640 gives 1 * 640 / 1280 = 0.5,
  // times moveLRRate.
  const float dx = (currentPos_.x - lastPos_.x) / 100 * track->trackWidth / static_cast<float>(screenWidth) *
                   track->moveLRRate;
  offsetPos_.x += dx;
  lastPos_ = currentPos_;
  Send(RacingEventType::yidong, this, dx, 0);
}

void CarMgr::HandelMoveUD() {
  TrackMgr* track = TrackMgr::inst();
  if (!track) return;
  const float dt = FixedDt();
  const float y = transform()->position().y;
  if (carType == 4) {
    offsetPos_ = offsetPos_ + engine::Vector3{currentSpeedX * dt, -track->outfitSpeedY * dt, 0};
  } else if (IsPlayer(*track)) {
    if (isExpedite) {
      const float d = track->expediteCarY - y;
      if (std::fabs(d) > 0.1f) offsetPos_.y += d;
    } else {
      const float d = initPos.y - y;
      // Only the way down is limited: with a limit of 0.1, d = -2 moves the car by -0.1, while d =
      // 2 is closed at once.
      if (std::fabs(d) > 0.1f) offsetPos_.y += std::max(d, -track->expediteDownSpeed * dt);
    }
  } else {
    engine::Ref<CarMgr> self(this);
    const float own = ConvertSpeed(currentSpeed);
    if (!self || !(track = TrackMgr::inst())) return;
    offsetPos_.y += (own - track->speed) * dt;
  }
}

void CarMgr::HandleApproach() {
  TrackMgr* track = TrackMgr::inst();
  if (!track || carType < 2 || approachDis <= 0) return;
  CarMgr* player = track->player();
  if (!player) return;
  const engine::Vector3 pp = player->transform()->position();
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 d = pp - p;
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > approachDis) return;
  // The step never passes the player's x: a limit of 0.1 with a gap of 0.03 moves 0.03.
  const float limit = approachSpeed * FixedDt();
  float step = 0;
  if (pp.x > p.x)
    step = std::min(limit, pp.x - p.x);
  else if (pp.x < p.x)
    step = std::max(-limit, pp.x - p.x);
  offsetPos_.x += step;
}
