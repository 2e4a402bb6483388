/*
 * Publishes the world library's component classes to Lua through the class binder. BindWorld is
 * the entry: it runs three local binders for the sea map, the sections with the rescue effect, and
 * the touch dispatcher, then calls five binders in namespace world that have headers of their own.
 * RegisterWorldLuaBindings puts BindWorld on the shared binding list, so binding happens when that
 * list is worked through with a Lua state, not at registration. The binders share nothing but the
 * state they are given, and the quoted names form the interface that scripts depend on.
 */
#include "world/LuaBindings.h"

#include <string>

#include "platform/lua/BindingList.h"
#include "platform/engine/tween/Tween.h"
#include "platform/lua/Class.h"
#include "world/buildings/BuildingBindings.h"
#include "world/camera/CameraBindings.h"
#include "world/effects/DisasterRescueEffectController.h"
#include "world/map/MapItemBindings.h"
#include "world/map/MapMgrBindings.h"
#include "world/npc/NpcBindings.h"
#include "world/sections/SecMgr.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sea/ShipDir.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace Tessaro {
namespace {

using world::CameraForSea;
using world::SeaMapObj;
using world::SeaNpcObj;
using world::ShipDir;

// Member pointers are bound directly where the C++ signature suits a script as it stands. A lambda
// stands in where something has to be adapted: an engine reference opened into a plain pointer, or
// a string that arrives by value and is then moved or passed on.
void BindSea(lua::State& state) {
  // The properties player, npc and randomEvent have a getter and no setter, so a script can follow
  // these links but cannot repoint them. Each getter opens the stored reference with get(), which
  // hands out a plain pointer and leaves the reference itself on the C++ side.
  lua::Class<SeaMapObj, engine::Component>(state, "SeaMapObj")
      .Property("player", [](const SeaMapObj& m) { return m.player.get(); })
      .Property("npc", [](const SeaMapObj& m) { return m.npc.get(); })
      .Property("randomEvent", [](const SeaMapObj& m) { return m.randomEvent.get(); })
      .Field("mapWidth", &SeaMapObj::mapWidth)
      .Field("mapHeight", &SeaMapObj::mapHeight)
      .Method("AddStopMovePos",
              [](SeaMapObj& m, int x, int y, std::string npcId) { return m.AddStopMovePos(x, y, std::move(npcId)); })
      .Method("RemoveStopMovePos", [](SeaMapObj& m, std::string npcId) { return m.RemoveStopMovePos(npcId); })
      .Method("CheckPos", &SeaMapObj::CheckPos)
      .Method("AddObstacle", &SeaMapObj::AddObstacle)
      .Method("CleareObstacle", &SeaMapObj::CleareObstacle)
      .Method("SetShipDir", &SeaMapObj::SetShipDir)
      .Method("ShowRandomEvent", &SeaMapObj::ShowRandomEvent);

  // SetShipDir is bound on SeaMapObj, ShipDir and CameraForSea alike, as three separate methods. A
  // change to the signature of one does not carry over to the other two, nor to the script calls
  // made on them.
  lua::Class<ShipDir, engine::Component>(state, "ShipDir")
      .Method("SetShipDir", &ShipDir::SetShipDir)
      .Method("SetShipEffect", &ShipDir::SetShipEffect);

  // Scripts look methods up by the quoted text, not by the C++ identifier. Renaming a member here
  // compiles as long as the pointer follows, but changing a string such as "setNpcOpen" or
  // "hasOpne" breaks script calls at run time with no warning from the compiler.
  lua::Class<SeaNpcObj, engine::Component>(state, "SeaNpcObj")
      .Method("setNpcOpen", &SeaNpcObj::setNpcOpen)
      .Method("SetNpcId", [](SeaNpcObj& n, std::string id) { n.SetNpcId(std::move(id)); })
      .Method("GetNpcId", [](const SeaNpcObj& n) { return n.GetNpcId(); })
      .Method("hasOpne", &SeaNpcObj::hasOpne)
      .Method("SetNpcName", [](SeaNpcObj& n, std::string name) { n.SetNpcName(name); })
      .Method("CheckPos", &SeaNpcObj::CheckPos);

  // SetShipDir takes no arguments from the script, and the lambda fixes that call shape. getintPos
  // is bound with Static, so it is reached through the class table and needs no camera instance.
  lua::Class<CameraForSea, engine::Component>(state, "CameraForSea")
      .Property("seaMapObj", [](const CameraForSea& c) { return c.seaMapObj.get(); })
      .Field("movementSpeed", &CameraForSea::movementSpeed)
      .Field("showMark", &CameraForSea::showMark)
      .Method("SetShipDir", [](CameraForSea& c) { c.SetShipDir(); })
      .Method("CreateObstacle", &CameraForSea::CreateObstacle)
      .Static("getintPos", &CameraForSea::getintPos);
}

void BindMap(lua::State& state) {
  using world::SecMgr;
  // The four animation settings are bound as data members, so no code of SecMgr runs when a script
  // touches them. SetColor takes its string by value in the lambda, which keeps the text alive for
  // the whole call.
  lua::Class<SecMgr, engine::Component>(state, "SecMgr")
      .Field("upAniTime", &SecMgr::upAniTime)
      .Field("downAniTime", &SecMgr::downAniTime)
      .Field("upScaleRate", &SecMgr::upScaleRate)
      .Field("downScaleRate", &SecMgr::downScaleRate)
      .Method("Isclick", &SecMgr::Isclick)
      .Method("DoClickAni", &SecMgr::DoClickAni)
      .Method("DoDownAni", &SecMgr::DoDownAni)
      .Method("DoUpAni", &SecMgr::DoUpAni)
      .Method("DoVisibleAni", &SecMgr::DoVisibleAni)
      .Method("SetColor", [](SecMgr& s, std::string color) { s.SetColor(color); });

  // This class is named without the world qualifier, unlike its neighbours, because it is not
  // declared in that namespace.
  lua::Class<DisasterRescueEffectController, engine::Component>(state, "DisasterRescueEffectController")
      .Method("EffectStart", &DisasterRescueEffectController::EffectStart)
      .Method("EffectEnd", &DisasterRescueEffectController::EffectEnd);
}

void BindTouchDispatcher(lua::State& state) {
  using world::LuaTouchDispatcher;
  // ScriptName and the Event fields are plain data members that scripts reach directly, while the
  // methods below them are calls into the dispatcher. The spellings dispatcher, dispater and
  // dospater all occur among the method names, so copy a name exactly when adding a script call.
  lua::Class<LuaTouchDispatcher, engine::Component>(state, "LuaTouchDispatcher")
      .Field("ScriptName", &LuaTouchDispatcher::ScriptName)
      .Field("EventNameForTouch", &LuaTouchDispatcher::EventNameForTouch)
      .Field("EventNameMoveEnd", &LuaTouchDispatcher::EventNameMoveEnd)
      .Field("EventGetGameCenterId", &LuaTouchDispatcher::EventGetGameCenterId)
      .Field("EventNameMoveBegin", &LuaTouchDispatcher::EventNameMoveBegin)
      .Field("EventNameScaleChanged", &LuaTouchDispatcher::EventNameScaleChanged)
      .Field("EventNameTouchUI", &LuaTouchDispatcher::EventNameTouchUI)
      .Field("EventNameOnClickDepartmentArea", &LuaTouchDispatcher::EventNameOnClickDepartmentArea)
      .Field("EventNameOnSetMapFinished", &LuaTouchDispatcher::EventNameOnSetMapFinished)
      .Field("EventNameOnSeaNpc", &LuaTouchDispatcher::EventNameOnSeaNpc)
      .Field("EventNameStopNpc", &LuaTouchDispatcher::EventNameStopNpc)
      .Field("EventNameOnMove", &LuaTouchDispatcher::EventNameOnMove)
      .Method("dispatcherTouch", &LuaTouchDispatcher::dispatcherTouch)
      .Method("dispaterMoveBegin", &LuaTouchDispatcher::dispaterMoveBegin)
      .Method("dispaterOnMove", &LuaTouchDispatcher::dispaterOnMove)
      .Method("dispatcherMoveEnd", &LuaTouchDispatcher::dispatcherMoveEnd)
      .Method("dispaterScaleChanged", &LuaTouchDispatcher::dispaterScaleChanged)
      .Method("DispaterTouchBegin", &LuaTouchDispatcher::DispaterTouchBegin)
      .Method("DispaterTouchEnd", &LuaTouchDispatcher::DispaterTouchEnd)
      .Method("dispaterOnClickDepartmentArea", &LuaTouchDispatcher::dispaterOnClickDepartmentArea)
      .Method("dispaterOnSetMapFinished", &LuaTouchDispatcher::dispaterOnSetMapFinished)
      .Method("dispaterOnSeaNpc",
              [](LuaTouchDispatcher& d, std::string npcId, bool hasOpen) { d.dispaterOnSeaNpc(npcId, hasOpen); })
      .Method("dispaterStopNpc", [](LuaTouchDispatcher& d, std::string npcId) { d.dispaterStopNpc(npcId); })
      .Method("dospaterGameCenterId", [](LuaTouchDispatcher& d, std::string uId) { d.dospaterGameCenterId(uId); })
      .Method("SetCurrentSpeed", &LuaTouchDispatcher::SetCurrentSpeed)
      // The script's results as a table, or nil when nothing was called.
      .Method("ConvertRacingSpeed", [](LuaTouchDispatcher& d, float speed) { return d.ConvertRacingSpeed(speed); })
      // The two values go on as they came: numbers as numbers, objects as themselves.
      .Method("DispaterRacingEvent",
              [](LuaTouchDispatcher& d, int eventTypeIndex, engine::Component* carMgr, lua::Value param1,
                 lua::Value param2) { d.DispaterRacingEvent(eventTypeIndex, carMgr, param1, param2); });

  // Merged into the utilities' class table. luaTouch is the cached dispatcher (a
  // weak handle: nil once it is destroyed); writing nil makes the next lookup fresh.
  lua::Class<void>(state, "Tessaro.Util")
      .Static("GetTouchDispacher", [] { return LuaTouchDispatcher::GetTouchDispacher(); })
      .StaticProperty(
          "luaTouch", [] { return LuaTouchDispatcher::luaTouch.get(); },
          [](LuaTouchDispatcher* d) { LuaTouchDispatcher::luaTouch = d; });
}

}  // namespace

// Needs a live Lua state and leaves its classes in that state, so a second state needs its own
// call.
void BindWorld(lua::State& state) {
  // The animation and effect components drive themselves from the engine's
  // callbacks; the sea map's classes are the ones scripts reach.
  BindSea(state);
  BindMap(state);
  BindTouchDispatcher(state);
  // From here on each call goes to a binder outside this file; a new class for one of these areas
  // belongs in its binder, not in the local functions above.
  world::BindNpc(state);
  world::BindMapItems(state);
  world::BindCamera(state);
  world::BindMapMgr(state);
  world::BindBuildings(state);
}

// Stores the function's address under the key "world"; no Lua state is needed yet, which lets this
// run at start-up before one exists.
void RegisterWorldLuaBindings() { lua::BindingList::Instance().Add("world", &BindWorld); }

}  // namespace Tessaro
