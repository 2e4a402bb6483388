/*
 * Scrolls the road by moving the track's node and wrapping its slots round, and loads the road
 * pieces and cars that live on it. Slots are first known as paths, from the data or from a clone's
 * original, and ResolveSlots turns them into objects before they are placed. Loads finish through
 * callbacks, which hold a Ref to the track and give up when it is gone. The cars set the speed
 * that FixedUpdate scrolls by, and they find the track through inst_, set in Awake.
 */
#include "racing/TrackMgr.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

#include "core/PrefabSource.h"
#include "core/RacingLinks.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Screen.h"
#include "racing/CameraForRacing.h"
#include "racing/CarMgr.h"

namespace {

float FixedDt() { return engine::Engine::Get().time().fixedDeltaTime; }

// Every active car in the subtree, in subtree order.
void CollectCars(engine::SceneObject& object, std::vector<CarMgr*>& out) {
  for (auto& c : object.components())
    if (auto* car = AsCar(c.get()); car && car->enabled() && !car->destroyed()) out.push_back(car);
  for (size_t i = 0; i < object.children().size(); ++i) {
    engine::SceneObject& child = *object.children()[i];
    // Checking the child's own flag is enough, because its ancestors were checked on the way down
    // and ClearAllCar tests the root.
    if (child.activeSelf() && !child.destroyed()) CollectCars(child, out);
  }
}

}  // namespace

CarMgr* TrackMgr::player() const { return player_.get(); }
void TrackMgr::setPlayer(CarMgr* car) { player_ = car; }
CarMgr* TrackMgr::otherPlayer() const { return otherPlayer_.get(); }
void TrackMgr::setOtherPlayer(CarMgr* car) { otherPlayer_ = car; }

void TrackMgr::Awake() {
  // The track that woke last is the one the cars see.
  inst_ = this;
  ResolveSlots();
}

namespace {

// The child indices from `from` down to `to`; false when `to` is not below it.
bool IndexPath(const engine::SceneObject* from, const engine::SceneObject* to, std::vector<size_t>& out) {
  out.clear();
  for (const engine::SceneObject* at = to; at && at != from; at = at->parent()) {
    const engine::SceneObject* parent = at->parent();
    if (!parent) return false;
    const auto& siblings = parent->children();
    size_t i = 0;
    while (i < siblings.size() && siblings[i].get() != at) ++i;
    out.insert(out.begin(), i);
    if (parent == from) return true;
  }
  return to == from;
}

}  // namespace

std::unique_ptr<engine::Component> TrackMgr::Clone() const {
  auto copy = std::unique_ptr<TrackMgr>(new TrackMgr(*this));
  // The copied references point into the original's subtree. They are replaced by index paths,
  // which ResolveSlots follows in the clone's own subtree once it exists.
  copy->tracks.clear();
  copy->slotIndexPaths_.clear();
  copy->player_.reset();
  copy->otherPlayer_.reset();
  for (const auto& slot : tracks) {
    std::vector<size_t> path;
    if (slot && IndexPath(sceneObject(), slot.get(), path))
      copy->slotIndexPaths_.push_back(std::move(path));
    else
      copy->slotIndexPaths_.push_back({});  // stays empty: a slot that does not exist
  }
  return copy;
}

// Runs from both Awake and Start. Each path list is cleared after use, so a second run changes
// nothing unless new paths have arrived. A path that leads nowhere still adds an empty entry,
// since a slot's index decides its place on the road.
void TrackMgr::ResolveSlots() {
  engine::SceneObject* self = sceneObject();
  if (!self) return;
  if (!slotIndexPaths_.empty()) {
    tracks.clear();
    for (const auto& path : slotIndexPaths_) {
      engine::SceneObject* at = path.empty() ? nullptr : self;
      for (size_t i : path) at = at && i < at->children().size() ? at->children()[i].get() : nullptr;
      tracks.emplace_back(at);
    }
    slotIndexPaths_.clear();
  }
  // Handled after the index paths, so names win when both lists are filled.
  if (!slotNamePaths_.empty()) {
    tracks.clear();
    for (const auto& path : slotNamePaths_) {
      engine::Transform* found = path.empty() ? nullptr : transform()->Find(path);
      tracks.emplace_back(found ? found->sceneObject() : nullptr);
    }
    slotNamePaths_.clear();
  }
}

void TrackMgr::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  // Maps field names to members; speed, hasStart and screenViewHeight are not among them and keep
  // their values.
  static const std::pair<const char*, float TrackMgr::*> kFloats[] = {
      {"trackWidth", &TrackMgr::trackWidth}, {"trackHeight", &TrackMgr::trackHeight},
      {"moveLRRate", &TrackMgr::moveLRRate}, {"expediteCarY", &TrackMgr::expediteCarY},
      {"expediteDownSpeed", &TrackMgr::expediteDownSpeed}, {"fireWidth", &TrackMgr::fireWidth},
      {"fireHeight", &TrackMgr::fireHeight}, {"fireHarm", &TrackMgr::fireHarm},
      {"colliderSpeedParam", &TrackMgr::colliderSpeedParam}, {"collisionOffset", &TrackMgr::collisionOffset},
      {"limitY", &TrackMgr::limitY}, {"AISpeed", &TrackMgr::AISpeed}, {"AIDis", &TrackMgr::AIDis},
      {"fireDis", &TrackMgr::fireDis}, {"outfitSpeedX", &TrackMgr::outfitSpeedX},
      {"outfitSpeedY", &TrackMgr::outfitSpeedY}};
  static const std::pair<const char*, bool TrackMgr::*> kFlags[] = {
      {"updateReturn", &TrackMgr::updateReturn}, {"fixedUpdateReturn", &TrackMgr::fixedUpdateReturn},
      {"collisionEnterReturn", &TrackMgr::collisionEnterReturn}, {"triggerEnterReturn", &TrackMgr::triggerEnterReturn},
      {"HandleAIReturn", &TrackMgr::HandleAIReturn}, {"fixedUpdateExFunc", &TrackMgr::fixedUpdateExFunc},
      {"collisionEnterExFunc", &TrackMgr::collisionEnterExFunc}, {"triggerEnterExFunc", &TrackMgr::triggerEnterExFunc}};
  // A missing field or one of another type leaves the member as it was.
  for (const auto& [name, member] : kFloats)
    if (auto it = fields.find(name); it != fields.end() && it->is_number()) this->*member = it->get<float>();
  for (const auto& [name, member] : kFlags)
    if (auto it = fields.find(name); it != fields.end() && it->is_boolean()) this->*member = it->get<bool>();
  if (auto it = fields.find("tracks"); it != fields.end() && it->is_array()) {
    slotNamePaths_.clear();
    // An entry that is not text becomes an empty path, so the later slots keep their indices.
    for (const auto& path : *it) slotNamePaths_.push_back(path.is_string() ? path.get<std::string>() : "");
  }
}

void TrackMgr::OnDestroy() {
  // A newer track may have taken over inst_ already, and it must stay.
  if (inst_.get() == this) inst_.reset();
}

// The track's parent, whose "Player" and "Npc" children hold the cars.
engine::SceneObject* TrackMgr::racingRoot() const { return sceneObject() ? sceneObject()->parent() : nullptr; }

void TrackMgr::Start() {
  ResolveSlots();
  FitView();
  PlaceSlots();
}

void TrackMgr::FitView() {
  const int w = engine::Screen::width();
  const int h = engine::Screen::height();
  // Before the screen has a size the division is impossible, so FixedUpdate tries again at each
  // step.
  viewPending_ = w <= 0 || h <= 0;
  if (viewPending_) return;
  // With trackWidth 640 on a 720 by 1440 screen this is 6.4 * 1440 / 720 = 12.8.
  screenViewHeight = trackWidth / 100 * static_cast<float>(h) / static_cast<float>(w);
}

// Stacks the slots upward from the node: with trackHeight 1000, H is 10 and three slots stand at
// 5, 15 and 25.
void TrackMgr::PlaceSlots() {
  const float H = trackHeight / 100;
  for (size_t i = 0; i < tracks.size(); ++i)
    if (auto* slot = tracks[i].get())
      slot->transform()->setLocalPosition({0, H * 0.5f + static_cast<float>(i) * H, 0});
}

void TrackMgr::FixedUpdate() {
  if (viewPending_) FitView();
  // Held at false while no race runs, so the next one begins with it cleared.
  if (!hasStart) hpEndSent_ = false;
  engine::Transform* node = transform();
  const float dt = FixedDt();
  node->setPosition(node->position() + node->rotation().Rotate({0, -speed * dt, 0}));

  // Slots wrap round both ways, by whole turns, so any speed and step keep the road
  // whole: below -1.5 H a slot moves up, above the top slot's first place it moves down.
  const float H = trackHeight / 100;
  const float turn = static_cast<float>(tracks.size()) * H;
  // Also covers an empty list, for which size() - 1 below would wrap to a huge number.
  if (turn <= 0) return;
  const float low = -1.5f * H;
  // The top slot's first place, computed as the placement does, so a slot standing there stays.
  const float high = H * 0.5f + static_cast<float>(tracks.size() - 1) * H;
  for (auto& ref : tracks) {
    engine::SceneObject* slot = ref.get();
    if (!slot) continue;
    engine::Transform* t = slot->transform();
    // World height, because the node's movement leaves the slots' local positions unchanged.
    const float y = t->position().y;
    float shift = 0;
    // With three slots and H = 10, turn is 30 and low is -15, so a slot at -15.2 goes up one turn
    // to 14.8.
    if (y < low)
      shift = std::ceil((low - y) / turn) * turn;
    else if (y > high)
      shift = -std::ceil((y - high) / turn) * turn;
    if (shift != 0) {
      engine::Vector3 local = t->localPosition();
      local.y += shift;
      t->setLocalPosition(local);
    }
  }
}

void TrackMgr::LoadTrack(const std::string& trackUrl) {
  // A new track replaces what earlier loads put into the slots, theirs still on the way included.
  const uint64_t generation = ++loadGeneration_;
  for (auto& ref : tracks) {
    engine::SceneObject* slot = ref.get();
    if (!slot) continue;
    // The children are listed first, so the walk does not depend on what Destroy does to the
    // slot's own list.
    std::vector<engine::SceneObject*> old;
    for (auto& child : slot->children()) old.push_back(child.get());
    for (auto* child : old) engine::Destroy(child);
  }
  // Both belong to the old road; they stay empty until the last slot's new piece arrives.
  leftTrackBC.reset();
  rightTrackBC.reset();
  engine::Ref<TrackMgr> self(this);
  for (size_t i = 0; i < tracks.size(); ++i) {
    Tessaro::PrefabSource::Load(trackUrl, [self, i, generation](engine::SceneObject* loaded) {
      if (TrackMgr* track = self.get()) track->OnTrackLoaded(static_cast<int>(i), generation, loaded);
    });
  }
}

void TrackMgr::OnTrackLoaded(int i, uint64_t generation, engine::SceneObject* loaded) {
  // After a second LoadTrack the counter is 2, so pieces still coming from load 1 are dropped
  // here.
  if (!loaded || generation != loadGeneration_) return;
  // Scripts can replace tracks while a load is under way, so the index is checked again.
  if (static_cast<size_t>(i) >= tracks.size()) return;
  engine::SceneObject* slot = tracks[static_cast<size_t>(i)].get();
  if (!slot) return;
  engine::SceneObject* instance = engine::Engine::Get().Instantiate(*loaded, slot);
  if (!instance) return;
  instance->transform()->setLocalPosition({0, 0, 0});
  // Only the last slot's piece supplies the road edges and sets up the camera.
  if (static_cast<size_t>(i) + 1 != tracks.size()) return;

  auto boxes = instance->GetComponents<engine::BoxCollider2D>();
  if (boxes.size() != 2) return;
  // One offset decides both sides: the first box is the left edge when it lies left of the centre,
  // otherwise the right one.
  if (boxes[0]->offset().x < 0) {
    leftTrackBC = boxes[0];
    rightTrackBC = boxes[1];
  } else {
    leftTrackBC = boxes[1];
    rightTrackBC = boxes[0];
  }
  engine::Ref<TrackMgr> self(this);
  if (auto* map = Tessaro::RacingLinks::Map()) {
    engine::Component* camera = map->SetRacingMapCamera();
    // Setting the camera may have destroyed this track, so no member is touched before this check.
    if (!self) return;
    // Gives null when the map returns nothing or another kind of component.
    cameraForRacing = dynamic_cast<CameraForRacing*>(camera);
    if (CameraForRacing* racingCamera = cameraForRacing.get()) racingCamera->SetRacingCamera();
  }
}

void TrackMgr::LoadCar(int baseId, const std::string& carUrl, int carType, engine::Vector3 initPos, float maxSpeed,
                       float accelerationTime, float maxHp, float mass, float harm, int direction,
                       float approachSpeed, int approachDis) {
  engine::Ref<TrackMgr> self(this);
  Tessaro::PrefabSource::Load(carUrl, [=](engine::SceneObject* loaded) {
    TrackMgr* track = self.get();
    if (!track || !loaded) return;
    engine::SceneObject* instance = engine::Engine::Get().Instantiate(*loaded);
    if (!instance) return;
    engine::SceneObject* root = track->racingRoot();
    engine::SceneObject* group = root ? root->FindChild(carType < 2 ? "Player" : "Npc") : nullptr;
    if (!group) {
      // Without its group the new instance has no place, so it is removed rather than left loose
      // in the scene.
      engine::Destroy(instance);
      return;
    }
    // Must come before ConfigCar, which sets a world position; changing the parent afterwards
    // could shift the car.
    instance->transform()->SetParent(group->transform(), false);
    CarMgr* car = instance->GetComponent<CarMgr>();
    if (!car) return;
    if (carType == 1) track->otherPlayer_ = car;
    if (carType == 0) track->player_ = car;
    car->ConfigCar(baseId, carType, initPos, maxSpeed, accelerationTime, maxHp, mass, harm, direction,
                   approachSpeed, approachDis);
  });
}

// Removes the active cars under the track's parent, whole objects and not just the component.
// Inactive or disabled cars are left, and nothing happens when the parent itself is inactive.
void TrackMgr::ClearAllCar() {
  engine::SceneObject* root = racingRoot();
  if (!root || !root->activeInHierarchy()) return;
  std::vector<CarMgr*> cars;
  CollectCars(*root, cars);
  // Checked again for each car, since destroying one may already have taken others with it.
  for (CarMgr* car : cars)
    if (!car->destroyed() && car->sceneObject()) engine::Destroy(car->sceneObject());
}

void TrackMgr::ResetPos() {
  transform()->setPosition({0, 0, 0});
  // Undoes the wraps as well, which moving the node back alone would not.
  PlaceSlots();
}
