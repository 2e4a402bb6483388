#include "world/sea/CameraForSea.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/effects/FogOfWar.h"
#include "platform/engine/render/Camera.h"
#include "world/sea/SeaEvents.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sea/detail/ScenePath.h"

namespace world {
namespace {

engine::Vector2 MoveTowards(engine::Vector2 from, engine::Vector2 to, float maxStep) {
  engine::Vector2 d = to - from;
  float distance = d.magnitude();
  if (distance <= maxStep || distance == 0) return to;
  return from + d * (maxStep / distance);
}

}  // namespace

CameraForSea::CameraForSea(const CameraForSea& other)
    : engine::CloneableComponent<CameraForSea>(other),
      seaMapObj(other.seaMapObj),
      movementSpeed(other.movementSpeed),
      showMark(other.showMark),
      walls(other.walls),
      movePathList(other.movePathList),
      _targetPosition(other._targetPosition),
      startPos(other.startPos),
      endPos(other.endPos),
      wallsPath_(other.wallsPath_) {}

bool CameraForSea::AttachSeaMap(engine::SceneObject& mainCamera, SeaMapObj* seaMap, float moveSpeed) {
  if (!seaMap) return false;
  if (auto* fog = mainCamera.GetComponent<engine::FogOfWar>()) fog->Reinitialize();
  auto* camera = mainCamera.GetComponent<CameraForSea>();
  if (!camera) return false;
  camera->seaMapObj = seaMap;
  camera->movementSpeed = moveSpeed;
  camera->SetShipDir();
  // Every sea map gets the walls' cells, not only the first one shown.
  if (camera->showMark) camera->CreateObstacle();
  return true;
}

int CameraForSea::getintPos(float value) {
  float f = std::floor(value);
  return static_cast<int>(f + 0.5f < value ? std::ceil(value) : f);
}

void CameraForSea::SetShipDir() {
  // A path from the map before does not lead anywhere on this one.
  movePathList.clear();
  ParkShip();
}

void CameraForSea::ParkShip() {
  if (!seaMapObj || !seaMapObj->player) return;
  engine::Vector3 p = seaMapObj->player->transform()->position();
  _targetPosition = {p.x, p.y};
  startPos = {getintPos(p.x), getintPos(p.y)};
}

bool CameraForSea::isObstacle(int i, int j, const engine::PolygonCollider2D& polygon) {
  for (int a = -4; a <= 4; ++a)
    for (int b = -4; b <= 4; ++b)
      if (polygon.OverlapPoint({static_cast<float>(i + a * 0.1), static_cast<float>(j + b * 0.1)})) return true;
  return false;
}

void CameraForSea::CreateObstacle() {
  if (!walls || !seaMapObj) return;
  SeaMapObj& map = *seaMapObj;
  map.CleareObstacle();
  // Colliders an earlier scan switched off are walls all the same.
  for (auto& collider : scanned_)
    if (collider) collider->setEnabled(true);
  scanned_.clear();
  const int w = map.mapWidth, h = map.mapHeight;

  // A shape's box is taken once: cells well away from it cannot touch the shape, so
  // the scan skips them (walls do not move while it runs).
  auto near = [](const engine::Bounds2D& b, int x, int y, float margin) {
    return x + margin >= b.min.x && x - margin <= b.max.x && y + margin >= b.min.y && y - margin <= b.max.y;
  };
  std::vector<engine::PolygonCollider2D*> polygons;
  std::vector<engine::Bounds2D> polygonBounds;
  for (auto* polygon : walls->GetComponentsInChildren<engine::PolygonCollider2D>())
    if (polygon->enabled()) {
      polygons.push_back(polygon);
      polygonBounds.push_back(polygon->bounds());
    }
  if (!polygons.empty()) {
    for (int x = -w; x <= w; ++x)
      for (int y = -h; y <= h; ++y)
        for (size_t i = 0; i < polygons.size(); ++i)
          if (near(polygonBounds[i], x, y, 0.5f) && isObstacle(x, y, *polygons[i])) {
            map.AddObstacle(x, y);
            break;
          }
  }

  // Boxes are tested at the cell point (edges count) and switched off only after
  // the whole scan, so a wide box blocks every cell it covers.
  std::vector<engine::BoxCollider2D*> boxes;
  std::vector<engine::Bounds2D> boxBounds;
  for (auto* box : walls->GetComponentsInChildren<engine::BoxCollider2D>())
    if (box->enabled()) {
      boxes.push_back(box);
      boxBounds.push_back(box->bounds());
    }
  if (!boxes.empty()) {
    for (int x = -w; x <= w; ++x)
      for (int y = -h; y <= h; ++y)
        for (size_t i = 0; i < boxes.size(); ++i)
          if (near(boxBounds[i], x, y, 0.01f) &&
              boxes[i]->OverlapPoint({static_cast<float>(x), static_cast<float>(y)})) {
            map.AddObstacle(x, y);
            break;
          }
  }

  scannedFor_ = seaMapObj;
  for (auto* polygon : polygons) {
    polygon->setEnabled(false);
    scanned_.emplace_back(polygon);
  }
  for (auto* box : boxes) {
    box->setEnabled(false);
    scanned_.emplace_back(box);
  }
}

void CameraForSea::dispaterOnSeaNpc(std::string_view npcId, bool hasOpen) {
  if (auto* target = FindSeaEventTarget()) target->dispaterOnSeaNpc(npcId, hasOpen);
}

void CameraForSea::TapGesture_StateUpdated(engine::GestureRecognizer& gesture) {
  if (gesture.state() != engine::GestureRecognizerState::Ended) return;
  if (!seaMapObj || !seaMapObj->player) return;
  auto* camera = engine::Camera::main();
  if (!camera) return;
  SeaMapObj& map = *seaMapObj;
  engine::Vector3 w = camera->ScreenToWorldPoint({gesture.focusX(), gesture.focusY(), 0});
  Cell target{getintPos(w.x), getintPos(w.y)};

  if (map.npc) {
    for (size_t i = 0; i < map.npc->children().size(); ++i) {
      auto* npc = map.npc->children()[i]->GetComponent<SeaNpcObj>();
      if (!npc || !npc->CheckPos(w.x, w.y)) continue;
      dispaterOnSeaNpc(npc->GetNpcId(), npc->hasOpne());
      return;
    }
  }

  map.ClearSearchPath();
  engine::Vector3 ship = map.player->transform()->position();
  startPos = {getintPos(ship.x), getintPos(ship.y)};
  endPos = target;
  if (!map.AStarSearchPath(startPos, endPos)) return;  // a path being sailed goes on
  movePathList.clear();
  // A tap on the ship's own cell leaves nothing to sail.
  if (!(endPos == startPos)) movePathList = map.Path();
  _targetPosition = {ship.x, ship.y};
}

void CameraForSea::FollowShip(engine::Vector3 p) {
  if (!cameraTransform) return;
  auto* camera = engine::Camera::main();
  if (!camera) return;
  const float halfH = camera->orthographicSize(), halfW = halfH * camera->aspect();
  const float w = static_cast<float>(seaMapObj->mapWidth), h = static_cast<float>(seaMapObj->mapHeight);
  float x = p.x, y = p.y;
  if (x - halfW < -w) x = halfW - w;
  if (x + halfW > w) x = w - halfW;
  if (y - halfH < -h) y = halfH - h;
  if (y + halfH > h) y = h - halfH;
  cameraTransform->transform()->setPosition({x, y, p.z - 10});
}

void CameraForSea::WaypointStep(engine::Vector3 p) {
  Cell c{getintPos(p.x), getintPos(p.y)};
  int next = -1;
  for (int k = static_cast<int>(movePathList.size()) - 1; k >= 0; --k)
    if (movePathList[k] == c) {
      next = k - 1;
      break;
    }
  // Off the path (or at its end): the path is over.
  if (next < 0) {
    movePathList.clear();
    return;
  }
  Cell to = movePathList[next];
  _targetPosition = {static_cast<float>(to.x), static_cast<float>(to.y)};
  if (seaMapObj->CheckPos(c.x, c.y, true)) movePathList.clear();
  // The ship faces the step it takes, the last one after a stop too.
  if (seaMapObj) seaMapObj->SetShipDir(c.x, c.y, to.x, to.y);
}

void CameraForSea::Update() {
  if (!seaMapObj || !seaMapObj->player) return;
  engine::Transform* ship = seaMapObj->player->transform();
  engine::Vector3 p = ship->position();
  float step = engine::Engine::Get().time().deltaTime * movementSpeed;
  engine::Vector2 moved = MoveTowards({p.x, p.y}, _targetPosition, step);
  ship->setPosition({moved.x, moved.y, 0});
  p = ship->position();
  FollowShip(p);
  engine::Vector2 left = engine::Vector2{p.x, p.y} - _targetPosition;
  // The stop raised below may run scripts that take the map away.
  if (left.magnitude() < 0.01f) WaypointStep(p);
}

void CameraForSea::Start() {
  cameraTransform = sceneObject();
  // A tap may come before the first frame; its path stays.
  ParkShip();
  // A map the sea switch has scanned already is not scanned again.
  if (seaMapObj && showMark && !(scannedFor_ == seaMapObj)) CreateObstacle();
}

void CameraForSea::SetupGesture() {
  auto* engine = engine::Engine::TryGet();
  if (!engine) return;
  tapGesture = std::make_shared<engine::TapGestureRecognizer>();
  tapGesture->maximumNumberOfTouchesToTrack = 10;
  tapGesture->stateUpdated = [this](engine::GestureRecognizer& g) { TapGesture_StateUpdated(g); };
  engine->gestures().Add(tapGesture);
}

void CameraForSea::RemoveGesture() {
  auto* engine = engine::Engine::TryGet();
  if (!engine || !tapGesture) return;
  if (auto* dispatcher = engine->gesturesIfAny()) dispatcher->Remove(tapGesture.get());
}

void CameraForSea::Awake() {
  if (!wallsPath_.empty()) walls = detail::ResolvePath(*this, wallsPath_);
}

void CameraForSea::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  if (auto it = fields.find("movementSpeed"); it != fields.end() && it->is_number()) movementSpeed = it->get<float>();
  if (auto it = fields.find("showMark"); it != fields.end() && it->is_boolean()) showMark = it->get<bool>();
  wallsPath_ = detail::ReadPath(fields, "walls", wallsPath_);
}

}  // namespace world
