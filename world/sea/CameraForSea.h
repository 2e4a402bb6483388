#pragma once
// The sea camera (the main camera while a sea map is shown): a tap on an NPC tells
// the scripts ("OnSeaNpc"); a tap on the sea finds a path and the ship sails it
// cell by cell, turning to each step and stopping where a stop is registered
// ("StopNpc"); the camera follows the ship without showing anything beyond the
// map's edge. Wall colliders below `walls` become the map's blocked cells.
//
// Template fields: "movementSpeed", "showMark", "walls" (a path: from the scene's
// root when it starts with '/', else below the camera's object).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/input/Gestures.h"
#include "platform/engine/physics/Collider2D.h"
#include "world/sea/Cell.h"
#include "world/sea/SeaMapObj.h"

namespace world {

class CameraForSea final : public engine::CloneableComponent<CameraForSea> {
 public:
  CameraForSea() = default;
  CameraForSea(const CameraForSea& other);  // a clone makes its own recognizer
  std::string_view className() const override { return "CameraForSea"; }

  engine::Ref<SeaMapObj> seaMapObj;
  float movementSpeed = 4;
  bool showMark = false;
  engine::Ref<engine::SceneObject> walls;
  std::shared_ptr<engine::TapGestureRecognizer> tapGesture;
  engine::Ref<engine::SceneObject> cameraTransform;
  std::vector<Cell> movePathList;  // destination first, start last
  engine::Vector2 _targetPosition;
  Cell startPos, endPos;

  // The sea map switch on the main camera's object: re-initialises its fog of war,
  // and when it carries a sea camera attaches the map (speed, ship parked, walls
  // scanned while showMark is set) and answers true. False without a sea camera
  // or a map.
  static bool AttachSeaMap(engine::SceneObject& mainCamera, SeaMapObj* seaMap, float moveSpeed);

  // Parks the ship's target on the ship and drops any path being sailed.
  void SetShipDir();
  // Blocked cells from the wall colliders: every grid cell is tested against the
  // polygons (near the cell point) and the boxes (at the cell point), then those
  // colliders are switched off. A later scan tests the same walls again.
  void CreateObstacle();
  static bool isObstacle(int i, int j, const engine::PolygonCollider2D& polygon);
  // Nearest integer with halves rounded down: 2.5 → 2, 2.51 → 3, -2.5 → -3.
  static int getintPos(float value);
  void dispaterOnSeaNpc(std::string_view npcId, bool hasOpen);

  void TapGesture_StateUpdated(engine::GestureRecognizer& gesture);
  void SetupGesture();
  void RemoveGesture();

  void Start() override;
  void Update() override;
  void OnEnable() override { SetupGesture(); }
  void OnDisable() override { RemoveGesture(); }
  void Awake() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  void ParkShip();
  void FollowShip(engine::Vector3 ship);
  void WaypointStep(engine::Vector3 ship);
  std::vector<engine::Ref<engine::Collider2D>> scanned_;  // wall colliders switched off by a scan
  engine::Ref<SeaMapObj> scannedFor_;  // the map the last scan filled
  std::string wallsPath_;
};

}  // namespace world
