/*
 * Registers two script classes: the manager, as a kind of engine component, and its plain config
 * value. The quoted names are the contract with the scripts, so renaming a C++ member is harmless
 * while changing a string breaks its callers. Methods bound by member pointer keep the C++
 * argument order, so SetNowMap takes the height before the width.
 */
#include "world/map/MapMgrBindings.h"

#include <string>

#include "platform/lua/Class.h"
#include "world/map/MapMgr.h"

namespace world {

void BindMapMgr(lua::State& state) {
  using M = MapMgr;
  // The static property can be written as well as read, so scripts may replace the current
  // manager. SetRacingMapCamera goes through a lambda that hands its result over as a plain
  // component.
  lua::Class<M, engine::Component>(state, "MapMgr")
      .StaticProperty("inst", [] { return M::inst(); }, [](M* map) { M::setInst(map); })
      .Field("mapCamera", &M::mapCamera)
      .Field("seaCamera", &M::seaCamera)
      .Field("racingCamera", &M::racingCamera)
      .Method("Awake", [](M& m) { m.Awake(); })
      .Method("SetNowMap", &M::SetNowMap)
      .Method("DispaterOnSetMapFinished", &M::DispaterOnSetMapFinished)
      .Method("SetMapToNight", &M::SetMapToNight)
      .Method("SetFlag", &M::SetFlag)
      .Method("SetFlagPole", &M::SetFlagPole)
      .Method("SetHomeBuilding", &M::SetHomeBuilding)
      .Method("LoadSeaMap", &M::LoadSeaMap)
      .Method("AddNpcObjToMap", &M::AddNpcObjToMap)
      .Method("DelNpcObjToMap", &M::DelNpcObjToMap)
      .Method("ChangeNpcObjToMap", &M::ChangeNpcObjToMap)
      .Method("AddStopMovePos", &M::AddStopMovePos)
      .Method("RemoveStopMovePos", &M::RemoveStopMovePos)
      .Method("AddMarkPos", &M::AddMarkPos)
      .Method("CleareObstacle", &M::CleareObstacle)
      .Method("ShowRandomEvent", &M::ShowRandomEvent)
      .Method("LoadRacingMap", &M::LoadRacingMap)
      .Method("SetRacingMapCamera", [](M& m) -> engine::Component* { return m.SetRacingMapCamera(); });

  // The value type the city camera takes (CameraForMap.SetNowMapConfig):
  // MapMgr.MapConfig.New(), then its fields.
  using C = MapMgr::MapConfig;
  // A config made by a script is its own object: changing its fields does not touch the one the
  // manager stores.
  lua::Class<C>(state, "MapMgr.MapConfig")
      .Constructor<>()
      .Field("url", &C::url)
      .Field("mapWidth", &C::mapWidth)
      .Field("mapHeight", &C::mapHeight)
      .Field("minScale", &C::minScale)
      .Field("maxScale", &C::maxScale)
      .Field("minScaleExtremity", &C::minScaleExtremity)
      .Field("maxScaleExtremity", &C::maxScaleExtremity)
      .Field("defaultScale", &C::defaultScale);
}

}  // namespace world
