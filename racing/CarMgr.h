#pragma once
// A racing car, and everything else that moves on the road (obstacles, items, the
// finish line): configuration, the ordered physics step (speed, steering, vertical
// moves, homing, the rival's lane change, fire, the move), contacts with pushes,
// slow-downs, hit points and wrecks, items and the finish, effects, and the race
// events sent to the scripts.
//
// Scripts may destroy cars inside any event they receive, so after every send the
// car checks that it (and the other car) still exists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/Collision2D.h"
#include "platform/engine/physics/Rigidbody2D.h"
#include "platform/lua/Value.h"
#include "racing/RacingEventType.h"

class TrackMgr;
class CarMgr;

// The component as a car, or none (by class name: the walks over a race field are hot).
CarMgr* AsCar(engine::Component* component);

class CarMgr final : public engine::CloneableComponent<CarMgr> {
 public:
  std::string_view className() const override { return "CarMgr"; }

  // ---- configuration and movement
  void ConfigCar(int baseId, int carType, engine::Vector3 initPos, float maxSpeed, float accelerationTime,
                 float maxHp, float mass, float harm, int direction, float approachSpeed, int approachDis);
  void SetViewInitPos();
  void HandelSpeed();
  void SetSpeed(float speed);
  float ConvertSpeed(float speed);
  void HandelMoveLR();
  void HandelMoveUD();
  void HandleApproach();
  void SetOffsetPos(engine::Vector3 offset);
  void MovePosition(engine::Vector3 offset);
  void FixedUpdateExFunc();

  // ---- look-ahead, lane change, fire, contacts, effects
  void HandleAI();
  // The cars of type 3 or below ahead of pos in a strip of that width and length,
  // and the nearest of them (or none).
  std::vector<CarMgr*> GetFrontCar(engine::Vector3 pos, float width, float height, CarMgr*& nearest);
  void HandleFire();
  void HandleCollisionSpeed(const std::shared_ptr<const engine::Collision2D>& collision, CarMgr* other);
  void HandleCollisionHp(const std::shared_ptr<const engine::Collision2D>& collision, CarMgr* other);
  void PlayEffect(const std::string& effectUrl, float playTime, std::function<void(engine::SceneObject*)> action);
  void OnCollisionEnter2DExFunc(const std::shared_ptr<const engine::Collision2D>& collision);
  void OnTriggerEnter2DExFunc(engine::Collider2D* collider);

  // The race event to the touch dispatcher, or nowhere when there is none.
  static void DispaterRacingEvent(RacingEventType eventType, CarMgr* carMgr, const lua::Value& param1,
                                  const lua::Value& param2);

  // The box's world centre and size (so a car turned about x is measured as it lies).
  struct Measures {
    float cx = 0, cy = 0, width = 0, height = 0;
    float top() const { return cy + height * 0.5f; }
    float bottom() const { return cy - height * 0.5f; }
  };
  bool Measure(Measures& out) const;

  bool hasConfig() const { return hasConfig_; }
  engine::Vector3 offsetPos() const { return offsetPos_; }

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const std::shared_ptr<const engine::Collision2D>& collision) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  engine::Ref<engine::Rigidbody2D> mRigidbody2D;
  engine::Ref<engine::BoxCollider2D> mBoxCollider2D;
  lua::Value uiPanel;
  int baseId = 0;
  engine::Vector3 initPos{};
  int carType = 2;
  float maxSpeed = 500;
  float currentSpeed = 0;
  float accelerationTime = 0.01f;
  float maxHp = 100;
  float currentHp = 100;
  float mass = 100;
  float harm = 0;
  int direction = 0;
  float approachSpeed = 0;
  float approachDis = 0;
  float distance = 0;
  bool isInvincible = false;
  bool isExpedite = false;
  bool isFire = false;
  float currentSpeedX = 0;

 private:
  // Whether this is the track's player's car.
  bool IsPlayer(const TrackMgr& track) const { return carType == 0 && IsTrackPlayer(track); }
  bool IsTrackPlayer(const TrackMgr& track) const;
  engine::SceneObject* RacingRoot() const;
  // The look-ahead search into the given list (cleared first); gives the nearest.
  CarMgr* FrontSearch(engine::Vector3 pos, float width, float height, std::vector<CarMgr*>* found);
  void Send(RacingEventType type, CarMgr* car, const lua::Value& p1, const lua::Value& p2) const {
    DispaterRacingEvent(type, car, p1, p2);
  }

  engine::Vector2 lastPos_{};
  engine::Vector2 currentPos_{};
  bool hasConfig_ = false;
  engine::Vector3 offsetPos_{};
  uint64_t fireMark_ = 0;
  std::vector<CarMgr*> fireList_;  // reused by every fire step
};
