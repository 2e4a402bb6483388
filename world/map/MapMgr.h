#pragma once
// The map manager on the root object "mapMgr": owns the map on screen (everything
// below its own object), loads city, sea and racing maps from their templates,
// switches to the camera of each kind, and reports every finished switch through
// the touch dispatcher on its object ("OnSetMapFinished" with the city index and
// the map type: 0 city, 1 sea, 2 racing). It fans day and night, the flag, the flag
// pole and the home building out to every map object below it, and forwards the
// sea NPC, stop, mark, obstacle and random-event calls to the sea map.
//
// Loads are sequenced: every switch (SetNowMap, LoadSeaMap, LoadRacingMap) starts
// a new generation, and a template that arrives for an older one is dropped
// without being instantiated. A template that is not a map of the requested kind
// is not shown (the old map stays; a city switch has removed it already) and an
// error names its URI.
//
// Template fields: "mapCamera", "seaCamera", "racingCamera" (paths of scene
// objects; a path starting with '/' is searched among the roots, inactive ones
// included, once the scene is built).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/RacingLinks.h"
#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"
#include "racing/CameraForRacing.h"
#include "world/map/MapMgrConfig.h"

namespace engine {
class Tween;
}

namespace world {

class SeaMapObj;
class mapObj;

class MapMgr final : public engine::CloneableComponent<MapMgr>, public Tessaro::RacingMapCamera {
 public:
  using MapConfig = MapMgrConfig;

  std::string_view className() const override { return "MapMgr"; }

  engine::Ref<engine::SceneObject> mapCamera;
  engine::Ref<engine::SceneObject> seaCamera;
  engine::Ref<engine::SceneObject> racingCamera;

  // The instance that woke last; none once it is destroyed.
  static MapMgr* inst() { return inst_.get(); }
  static void setInst(MapMgr* mapMgr) { inst_ = mapMgr; }

  int nowMapIndex = -1;
  MapConfig nowMapConfig;
  int dayorNight = 0;  // 1 is night, anything else day

  // City maps. The old map goes at once; the new one follows when its template
  // arrives (height before width, as the scripts pass them).
  void SetNowMap(int mapId, float mapHeight, float mapWidth, const std::string& url, float minScale,
                 float maxScale, float minScaleExtremity, float maxScaleExtremity, float defaultScale);
  void LoadNowMap();
  // Shows the city camera, opens the map zoomed in by 2 (within the camera's
  // limits) and eases out to the default scale in 1.5 s, then reports type 0.
  void SetMapCamera();

  // Sea maps: the old map stays until the new template has arrived.
  void LoadSeaMap(const std::string& url, int moveSpeed);
  void SetSeaMapCamera(SeaMapObj* seaMap, int moveSpeed);
  // NPCs, stops, marks and random events on the first active sea map; false (or
  // nothing) without one.
  bool AddNpcObjToMap(float x, float y, const std::string& url, const std::string& keyId, const std::string& name,
                      bool hasOpen);
  bool DelNpcObjToMap(const std::string& keyId);
  bool ChangeNpcObjToMap(const std::string& keyId, bool hasOpen);
  bool AddStopMovePos(int x, int y, const std::string& npcId);
  bool RemoveStopMovePos(const std::string& npcId);
  void AddMarkPos(int x, int y);
  void CleareObstacle();
  void ShowRandomEvent(int index);
  // The first active sea map below this object; none without.
  SeaMapObj* SeaMap() const;

  // Racing maps: the track named by url1 is shown, then loads its segments from
  // url2 and switches to the racing camera itself.
  void LoadRacingMap(const std::string& url1, const std::string& url2);
  // Shows the racing camera and reports type 2; none (logged) without one.
  CameraForRacing* SetRacingMapCamera() override;

  // Destroys everything below this object.
  void RemoveLastMap();
  void DispaterOnSetMapFinished(int mapType);

  // Fan-out to every map object below, inactive ones included.
  void SetMapToNight(int value);
  void SetFlag(const std::string& url);
  void SetFlagPole(const std::string& url);
  void SetHomeBuilding(const std::string& url);
  // The map objects those calls reach: one per object below, parents first.
  std::vector<mapObj*> MapObjects() const;

  void Awake() override;
  void Start() override;
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver& assets) override;

 private:
  enum class MapKind { City, Sea, Racing };
  static MapKind KindOf(const engine::SceneObject& map);
  static std::string_view KindName(MapKind kind);
  // Whether the template may be shown for a request of this kind; logs why not.
  static bool IsMapOf(MapKind kind, const engine::SceneObject* loaded, std::string_view url);
  // Starts a switch: the template for this generation is the only one shown.
  uint64_t NextGeneration() { return ++generation_; }
  void OnCityLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url);
  void OnSeaLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url, int moveSpeed);
  void OnRacingLoaded(uint64_t generation, engine::SceneObject* loaded, const std::string& url1,
                      const std::string& url2);
  // A new instance of the template below this object, in the stored day or night.
  engine::SceneObject* ShowMap(const engine::SceneObject& loaded);
  void ResolveCameraPaths();
  static void SetActive(const engine::Ref<engine::SceneObject>& object, bool active);
  template <typename F>
  void ForEachMapObj(F&& call) const;

  static inline engine::Ref<MapMgr> inst_;
  uint64_t generation_ = 0;
  std::shared_ptr<engine::Tween> zoom_;
  engine::RoutineHandle bounds_;
  std::string mapCameraPath_, seaCameraPath_, racingCameraPath_;
  bool pathsResolved_ = false;
};

}  // namespace world
