/*
 * Switches between maps in two stages: a request takes a generation number and starts loading a
 * template, and the callback checks that number and the template's kind before it touches the
 * scene. The accepted template is instantiated below this object, the cameras are switched, and
 * the scripts are told once the camera is ready. A racing map leaves that last stage to its track,
 * which calls back into SetRacingMapCamera. The sea calls keep no pointer to the sea map but look
 * it up each time, so they follow whatever map is present.
 */
#include "world/map/MapMgr.h"

#include <nlohmann/json.hpp>

#include "core/PrefabSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/tween/Ease.h"
#include "platform/engine/tween/TweenRunner.h"
#include "racing/TrackMgr.h"
#include "world/camera/CameraForMap.h"
#include "world/map/mapObj.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace world {
namespace {

// The city camera opens this much closer than the map's default scale and eases
// out to it over the zoom time; the bounds are corrected once the zoom is over.
constexpr float kZoomIn = 2;
constexpr float kZoomSeconds = 1.5f;

// Looks the manager up on every call, so the racing side holds no pointer to one that may be gone.
// Before any manager has woken it falls back to the root object's path, and without an engine to
// null.
engine::SceneObject* MapObjectForRacing() {
  if (MapMgr* map = MapMgr::inst()) return map->sceneObject();
  engine::Engine* engine = engine::Engine::TryGet();
  return engine ? engine->Find("/mapMgr") : nullptr;
}

// A scene object by path: from the roots (inactive ones too: the cameras not in use
// are switched off) when it starts with '/', else below `from`.
engine::SceneObject* FindObject(const engine::SceneObject& from, const std::string& path) {
  // For "/cams/sea" the rest is "cams/sea", the root name "cams" and the path below it "sea". For
  // "/cams" there is no second slash, so the root itself is the answer.
  if (path.empty()) return nullptr;
  if (path.front() != '/') {
    auto* found = from.transform()->Find(path);
    return found ? found->sceneObject() : nullptr;
  }
  engine::Engine* engine = engine::Engine::TryGet();
  if (!engine) return nullptr;
  const std::string_view rest = std::string_view(path).substr(1);
  const size_t slash = rest.find('/');
  const std::string_view rootName = rest.substr(0, slash);
  // Roots may share a name: when one of them lacks the remaining path, the search goes on with the
  // next.
  for (const auto& root : engine->roots()) {
    if (root->destroyed() || root->name() != rootName) continue;
    if (slash == std::string_view::npos) return root.get();
    auto* found = root->transform()->Find(rest.substr(slash + 1));
    if (found) return found->sceneObject();
  }
  return nullptr;
}

// A missing key or a value that is not a string keeps the fallback, here the path already stored.
std::string ReadPath(const nlohmann::json& fields, const char* key, const std::string& fallback) {
  auto it = fields.find(key);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

void MapMgr::Awake() {
  inst_ = this;
  // The racing track reaches the map's camera switch and dispatcher through here.
  Tessaro::RacingLinks::InstallMapLookup(&MapObjectForRacing);
}

// Start is the usual moment for this, but the camera switches resolve too, in case one of them
// runs first.
void MapMgr::Start() { ResolveCameraPaths(); }

void MapMgr::Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) {
  mapCameraPath_ = ReadPath(fields, "mapCamera", mapCameraPath_);
  seaCameraPath_ = ReadPath(fields, "seaCamera", seaCameraPath_);
  racingCameraPath_ = ReadPath(fields, "racingCamera", racingCameraPath_);
}

void MapMgr::ResolveCameraPaths() {
  // Once, after the scene is built: the cameras may come after this object, and
  // what scripts assign later stands.
  if (pathsResolved_) return;
  pathsResolved_ = true;
  auto resolve = [this](engine::Ref<engine::SceneObject>& field, const std::string& path) {
    // A camera already assigned wins over its template path. An empty path is no error: that
    // camera is simply not configured.
    if (!field && !path.empty()) {
      field = FindObject(*sceneObject(), path);
      if (!field) engine::Log::Errorf("MapMgr: no camera object '{}'", path);
    }
  };
  resolve(mapCamera, mapCameraPath_);
  resolve(seaCamera, seaCameraPath_);
  resolve(racingCamera, racingCameraPath_);
}

void MapMgr::SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  if (engine::SceneObject* o = object.get()) o->SetActive(active);
}

// ---- map kinds ----

MapMgr::MapKind MapMgr::KindOf(const engine::SceneObject& map) {
  // The order decides: a SeaMapObj on the map's own root wins over a track below it. A city has no
  // mark of its own, so whatever is neither sea nor racing counts as one, and a city request fails
  // only on a missing, sea or racing template.
  if (map.GetComponent<SeaMapObj>()) return MapKind::Sea;
  if (map.GetComponentInChildren<TrackMgr>()) return MapKind::Racing;
  return MapKind::City;
}

std::string_view MapMgr::KindName(MapKind kind) {
  switch (kind) {
    case MapKind::City:
      return "city";
    case MapKind::Sea:
      return "sea";
    case MapKind::Racing:
      return "racing";
  }
  return "?";
}

// Works on the template, before anything is instantiated or removed, which lets the sea and racing
// switches refuse it with the old map still in place.
bool MapMgr::IsMapOf(MapKind kind, const engine::SceneObject* loaded, std::string_view url) {
  if (!loaded) {
    engine::Log::Errorf("MapMgr: the {} map '{}' did not load", KindName(kind), url);
    return false;
  }
  const MapKind found = KindOf(*loaded);
  if (found == kind) return true;
  engine::Log::Errorf("MapMgr: '{}' is not a {} map (it is a {} map); it is not shown", url, KindName(kind),
                      KindName(found));
  return false;
}

engine::SceneObject* MapMgr::ShowMap(const engine::SceneObject& loaded) {
  engine::SceneObject* instance = engine::Engine::Get().Instantiate(loaded);
  if (!instance) return nullptr;
  instance->transform()->SetParent(transform(), true);
  // Only a mapObj on the instance's root gets the stored state here, whereas SetMapToNight reaches
  // those further down as well.
  if (auto* map = instance->GetComponent<mapObj>()) map->SetDayOrNight(dayorNight == 1);
  return instance;
}

void MapMgr::RemoveLastMap() {
  // Destroying a child takes its subtree with it, inactive parts included.
  std::vector<engine::SceneObject*> children;
  // The children are collected first, because destroying them while walking the list could change
  // it underfoot.
  for (const auto& child : sceneObject()->children())
    if (!child->destroyed()) children.push_back(child.get());
  for (auto* child : children) engine::Destroy(child);
}

void MapMgr::DispaterOnSetMapFinished(int mapType) {
  if (auto* dispatcher = sceneObject()->GetComponent<LuaTouchDispatcher>())
    dispatcher->dispaterOnSetMapFinished(nowMapIndex, mapType);
}

// ---- city ----

void MapMgr::SetNowMap(int mapId, float mapHeight, float mapWidth, const std::string& url, float minScale,
                       float maxScale, float minScaleExtremity, float maxScaleExtremity, float defaultScale) {
  nowMapConfig.url = url;
  nowMapConfig.mapWidth = mapWidth;
  nowMapConfig.mapHeight = mapHeight;
  nowMapConfig.minScale = minScale;
  nowMapConfig.maxScale = maxScale;
  nowMapConfig.minScaleExtremity = minScaleExtremity;
  nowMapConfig.maxScaleExtremity = maxScaleExtremity;
  nowMapConfig.defaultScale = defaultScale;
  // The scripts count cities from 1 and the index from 0: map 3 is stored as index 2. Sea and
  // racing maps set it to -1.
  nowMapIndex = mapId - 1;
  RemoveLastMap();
  LoadNowMap();
}

void MapMgr::LoadNowMap() {
  // Taken before the load starts, so the callback finds its own number even if the template is
  // delivered at once. If this switch is 5 and a sea map is requested meanwhile as 6, the city
  // template arrives with 5 and is dropped.
  const uint64_t generation = NextGeneration();
  engine::Ref<MapMgr> self(this);
  // A copy, since a later SetNowMap overwrites the config while this load is still under way, and
  // an error must name the template that was asked for.
  std::string url = nowMapConfig.url;
  Tessaro::PrefabSource::Load(url, [self, generation, url](engine::SceneObject* loaded) {
    // The weak reference makes a late delivery harmless once the manager is destroyed.
    if (MapMgr* map = self.get()) map->OnCityLoaded(generation, loaded, url);
  });
}

void MapMgr::OnCityLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url) {
  if (generation != generation_) return;  // a later switch owns the screen
  if (IsMapOf(MapKind::City, loaded, url)) ShowMap(*loaded);
  // The scripts hear of the switch whether or not the map came: they wait for it.
  SetMapCamera();
}

void MapMgr::SetMapCamera() {
  // Cameras are resolved and switched before the main camera is asked for, because the steps below
  // configure whichever camera that lookup returns.
  ResolveCameraPaths();
  SetActive(mapCamera, true);
  SetActive(seaCamera, false);
  SetActive(racingCamera, false);

  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Error("MapMgr: no main camera for the city map");
    return;
  }
  auto* cityCamera = camera->sceneObject()->GetComponent<CameraForMap>();
  if (!cityCamera) {
    engine::Log::Errorf("MapMgr: the main camera '{}' has no CameraForMap", camera->sceneObject()->name());
    return;
  }
  // The config goes in before the limits are read below, so the starting size is clamped by what
  // the camera holds after taking it.
  cityCamera->SetNowMapConfig(nowMapConfig);

  const float defaultScale = nowMapConfig.defaultScale;
  // With a default of 5 and limits 4 to 10, the start would be 3 and is raised to 4; with a
  // default of 8 it is 6.
  float start = defaultScale - kZoomIn;
  if (start < cityCamera->minScale) start = cityCamera->minScale;
  if (start > cityCamera->maxScale) start = cityCamera->maxScale;
  // The bounds are those of the final view, so the camera is placed for it now.
  camera->setOrthographicSize(defaultScale);
  cityCamera->HandleBoundaryAndPosImmediately(0);
  camera->setOrthographicSize(start);

  // A zoom of the map before would fight this one over the size.
  if (zoom_) zoom_->Kill();
  // The tween may outlive the camera, so both callbacks go through a weak reference: reading then
  // gives 0 and writing does nothing.
  engine::Ref<engine::Camera> target(camera);
  zoom_ = engine::TweenRunner::Get().To<float>(
      [target] { return target ? target->orthographicSize() : 0.0f; },
      [target](const float& size) {
        if (engine::Camera* c = target.get()) c->setOrthographicSize(size);
      },
      defaultScale, kZoomSeconds, camera);
  zoom_->SetEase(engine::kDefaultEase);
  // A bounds correction left over from an earlier city switch would otherwise run in the middle of
  // this zoom.
  StopRoutine(bounds_);
  bounds_ = StartRoutine(cityCamera->HandleBoundaryAndPos(0, 0, kZoomSeconds));

  // Sent when the zoom starts, not when it ends. The early returns above send no report.
  DispaterOnSetMapFinished(0);
}

// ---- sea ----

void MapMgr::LoadSeaMap(const std::string& url, int moveSpeed) {
  const uint64_t generation = NextGeneration();
  engine::Ref<MapMgr> self(this);
  Tessaro::PrefabSource::Load(url, [self, generation, url, moveSpeed](engine::SceneObject* loaded) {
    if (MapMgr* map = self.get()) map->OnSeaLoaded(generation, loaded, url, moveSpeed);
  });
}

void MapMgr::OnSeaLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url, int moveSpeed) {
  if (generation != generation_) return;
  // Not a sea map: the map on screen stays.
  if (!IsMapOf(MapKind::Sea, loaded, url)) return;
  // Nothing is changed before the checks above have passed. The index is reset before the camera
  // switch, since the report sent there carries it.
  nowMapIndex = -1;
  RemoveLastMap();
  engine::SceneObject* instance = ShowMap(*loaded);
  if (!instance) return;
  SetSeaMapCamera(instance->GetComponent<SeaMapObj>(), moveSpeed);
}

void MapMgr::SetSeaMapCamera(SeaMapObj* seaMap, int moveSpeed) {
  if (!seaMap) return;
  ResolveCameraPaths();
  SetActive(mapCamera, false);
  SetActive(seaCamera, true);
  SetActive(racingCamera, false);
  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Error("MapMgr: no main camera for the sea map");
    return;
  }
  // Re-initialises the camera's fog of war and hands it the map.
  if (!CameraForSea::AttachSeaMap(*camera->sceneObject(), seaMap, static_cast<float>(moveSpeed))) {
    engine::Log::Errorf("MapMgr: the main camera '{}' has no CameraForSea", camera->sceneObject()->name());
    return;
  }
  DispaterOnSetMapFinished(1);
}

SeaMapObj* MapMgr::SeaMap() const { return sceneObject()->GetComponentInChildren<SeaMapObj>(); }

// True means that a sea map was there and the load has started, not that the NPC has appeared: a
// template that fails to load later is dropped silently.
bool MapMgr::AddNpcObjToMap(float x, float y, const std::string& url, const std::string& keyId,
                            const std::string& name, bool hasOpen) {
  SeaMapObj* sea = SeaMap();
  if (!sea) return false;
  // No generation is needed here: the reference is tied to this very sea map, so an NPC that
  // arrives after a switch cannot land on the next one.
  engine::Ref<SeaMapObj> seaMap(sea);
  Tessaro::PrefabSource::Load(url, [seaMap, x, y, keyId, name, hasOpen](engine::SceneObject* loaded) {
    SeaMapObj* map = seaMap.get();
    if (!loaded || !map) return;
    engine::SceneObject* container = map->npc.get();
    if (!container) return;
    engine::SceneObject* instance = engine::Engine::Get().Instantiate(*loaded);
    if (!instance) return;
    // An instance without SeaNpcObj is still placed, but it has no id by which it could be changed
    // or removed.
    if (auto* npc = instance->GetComponent<SeaNpcObj>()) {
      npc->SetNpcId(keyId);
      npc->setNpcOpen(hasOpen);
      npc->SetNpcName(name);
    }
    instance->transform()->SetParent(container->transform(), true);
    // Set after the parenting, so x and y are measured from the container and not from the world
    // origin.
    instance->transform()->setLocalPosition({x, y, 0});
  });
  return true;
}

namespace {

// When several NPCs share an id the first one found is returned, so a removal takes one of them
// per call.
SeaNpcObj* FindNpc(const SeaMapObj& sea, const std::string& keyId) {
  if (keyId.empty()) return nullptr;  // an NPC without an id is nobody's
  for (auto* npc : sea.sceneObject()->GetComponentsInChildren<SeaNpcObj>())
    if (npc->npcId == keyId) return npc;
  return nullptr;
}

}  // namespace

bool MapMgr::DelNpcObjToMap(const std::string& keyId) {
  SeaMapObj* sea = SeaMap();
  if (!sea) return false;
  SeaNpcObj* npc = FindNpc(*sea, keyId);
  if (!npc) return false;
  engine::Destroy(npc->sceneObject());
  return true;
}

bool MapMgr::ChangeNpcObjToMap(const std::string& keyId, bool hasOpen) {
  SeaMapObj* sea = SeaMap();
  if (!sea) return false;
  SeaNpcObj* npc = FindNpc(*sea, keyId);
  if (!npc) return false;
  npc->setNpcOpen(hasOpen);
  return true;
}

bool MapMgr::AddStopMovePos(int x, int y, const std::string& npcId) {
  SeaMapObj* sea = SeaMap();
  // Without a sea map the right side is not evaluated and the answer is false; otherwise it is the
  // sea map's own.
  return sea && sea->AddStopMovePos(x, y, npcId);
}

bool MapMgr::RemoveStopMovePos(const std::string& npcId) {
  SeaMapObj* sea = SeaMap();
  return sea && sea->RemoveStopMovePos(npcId);
}

void MapMgr::AddMarkPos(int x, int y) {
  if (SeaMapObj* sea = SeaMap()) sea->AddObstacle(x, y);
}

void MapMgr::CleareObstacle() {
  if (SeaMapObj* sea = SeaMap()) sea->CleareObstacle();
}

void MapMgr::ShowRandomEvent(int index) {
  if (SeaMapObj* sea = SeaMap()) sea->ShowRandomEvent(index);
}

// ---- racing ----

void MapMgr::LoadRacingMap(const std::string& url1, const std::string& url2) {
  const uint64_t generation = NextGeneration();
  engine::Ref<MapMgr> self(this);
  // The second address travels with the callback and is used only once the track exists.
  Tessaro::PrefabSource::Load(url1, [self, generation, url1, url2](engine::SceneObject* loaded) {
    if (MapMgr* map = self.get()) map->OnRacingLoaded(generation, loaded, url1, url2);
  });
}

void MapMgr::OnRacingLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url1,
                            const std::string& url2) {
  if (generation != generation_) return;
  if (!IsMapOf(MapKind::Racing, loaded, url1)) return;
  nowMapIndex = -1;
  RemoveLastMap();
  engine::SceneObject* instance = engine::Engine::Get().Instantiate(*loaded);
  if (!instance) return;
  // The track is put below the manager before LoadTrack, so it is in its final place when its
  // loading begins.
  instance->transform()->SetParent(transform(), true);
  // The track loads its segments and then switches to the racing camera.
  if (auto* track = instance->GetComponentInChildren<TrackMgr>()) track->LoadTrack(url2);
}

// Called by the track when it is ready, not by OnRacingLoaded. The other cameras go off and the
// report goes out even when no racing camera is set, so the scripts are not left waiting.
CameraForRacing* MapMgr::SetRacingMapCamera() {
  ResolveCameraPaths();
  SetActive(mapCamera, false);
  SetActive(seaCamera, false);
  engine::SceneObject* racing = racingCamera.get();
  if (!racing) engine::Log::Error("MapMgr: no racing camera object is set");
  else racing->SetActive(true);
  DispaterOnSetMapFinished(2);
  return racing ? racing->GetComponent<CameraForRacing>() : nullptr;
}

// ---- map objects ----

std::vector<mapObj*> MapMgr::MapObjects() const {
  std::vector<mapObj*> maps;
  for (auto* object : sceneObject()->Descendants())
    if (auto* map = object->GetComponent<mapObj>()) maps.push_back(map);
  return maps;
}

// The template is defined here because its callers are all in this file; a use from another source
// file would not link.
template <typename F>
void MapMgr::ForEachMapObj(F&& call) const {
  // Held weakly: a map object's call may change the tree below it.
  std::vector<engine::Ref<mapObj>> maps;
  for (auto* map : MapObjects()) maps.emplace_back(map);
  for (auto& map : maps)
    if (mapObj* m = map.get()) call(*m);
}

void MapMgr::SetMapToNight(int value) {
  // Stored before the fan-out, and ShowMap reads it again, so a map that arrives later opens in
  // the same state.
  dayorNight = value;
  const bool night = dayorNight == 1;
  ForEachMapObj([night](mapObj& m) { m.SetDayOrNight(night); });
}

// Unlike day and night, the flag, the pole and the building are not stored: they reach the map
// objects present now, and the scripts have to send them again after a switch. The lambdas may
// hold the address by reference because the fan-out finishes before the call returns.
void MapMgr::SetFlag(const std::string& url) {
  ForEachMapObj([&url](mapObj& m) { m.SetFlag(url); });
}

void MapMgr::SetFlagPole(const std::string& url) {
  ForEachMapObj([&url](mapObj& m) { m.SetFlagPole(url); });
}

void MapMgr::SetHomeBuilding(const std::string& url) {
  ForEachMapObj([&url](mapObj& m) { m.SetHomeBuilding(url); });
}

}  // namespace world
