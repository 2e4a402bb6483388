#pragma once
// The racing track: one track segment per slot, scrolling down by `speed` and
// wrapping round, the two road edges, the tuning values every car reads, the
// player's and the rival's cars, and the hook flags through which the scripts take
// parts of the car logic over.
//
// The last track to wake is `inst`; a destroyed one reads as none.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/physics/Collider2D.h"

class CarMgr;
class CameraForRacing;

class TrackMgr final : public engine::CloneableComponent<TrackMgr> {
 public:
  std::string_view className() const override { return "TrackMgr"; }

  static TrackMgr* inst() { return inst_.get(); }
  static void setInst(TrackMgr* track) { inst_ = track; }

  CarMgr* player() const;
  void setPlayer(CarMgr* car);
  CarMgr* otherPlayer() const;
  void setOtherPlayer(CarMgr* car);

  void LoadTrack(const std::string& trackUrl);
  void LoadCar(int baseId, const std::string& carUrl, int carType, engine::Vector3 initPos, float maxSpeed,
               float accelerationTime, float maxHp, float mass, float harm, int direction, float approachSpeed,
               int approachDis);
  void ClearAllCar();
  void ResetPos();

  // The parent of the track's node, under which the cars' groups hang.
  engine::SceneObject* racingRoot() const;
  // Whether the player's hit points have ended this race already (set again once
  // the race is seen stopped).
  bool hpEndSent() const { return hpEndSent_; }
  void setHpEndSent() { hpEndSent_ = true; }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  // A copy finds its slots again among its own children, where the original's were.
  std::unique_ptr<engine::Component> Clone() const override;
  // Templates: "tracks" lists the slots as paths below the track's node; the tuning
  // values and flags are read by their field names.
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

  std::vector<engine::Ref<engine::SceneObject>> tracks;
  float trackWidth = 1024;
  float trackHeight = 1024;
  engine::Ref<engine::BoxCollider2D> leftTrackBC;
  engine::Ref<engine::BoxCollider2D> rightTrackBC;
  engine::Ref<CameraForRacing> cameraForRacing;
  float moveLRRate = 1;
  float expediteCarY = 4;
  float expediteDownSpeed = 2;
  float fireWidth = 1;
  float fireHeight = 8;
  float fireHarm = 500;
  bool hasStart = false;
  float speed = 0;
  float screenViewHeight = 0;
  float colliderSpeedParam = 0;
  float collisionOffset = 0.3f;
  float limitY = 3;
  float AISpeed = 2;
  float AIDis = 10;
  float fireDis = 5;
  float outfitSpeedX = 3;
  float outfitSpeedY = 10;
  bool updateReturn = false;
  bool fixedUpdateReturn = false;
  bool collisionEnterReturn = false;
  bool triggerEnterReturn = false;
  bool HandleAIReturn = false;
  bool fixedUpdateExFunc = false;
  bool collisionEnterExFunc = false;
  bool triggerEnterExFunc = false;

 private:
  void FitView();
  void PlaceSlots();
  void OnTrackLoaded(int slot, uint64_t generation, engine::SceneObject* loaded);
  void ResolveSlots();

  static inline engine::Ref<TrackMgr> inst_;
  engine::Ref<CarMgr> player_;
  engine::Ref<CarMgr> otherPlayer_;
  bool viewPending_ = false;
  bool hpEndSent_ = false;
  uint64_t loadGeneration_ = 0;
  // Slots still to be found below this node: child index paths, or template paths.
  std::vector<std::vector<size_t>> slotIndexPaths_;
  std::vector<std::string> slotNamePaths_;
};
