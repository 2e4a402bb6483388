/*
 * Connects the world library to the engine at start-up. RegisterWorldComponents ties each
 * component class to a string name in the engine's process-wide registry, and RegisterWorld runs
 * that and then queues the Lua bindings. A component class missing from this list cannot be looked
 * up there by its name.
 */
#include "world/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "world/anim/ActionGroup.h"
#include "world/buildings/BuildingItem.h"
#include "world/buildings/HomeBuildingItem.h"
#include "world/buildings/flagObj.h"
#include "world/camera/CameraForMap.h"
#include "world/anim/Anim.h"
#include "world/anim/CommonAnimatorCtrl.h"
#include "world/anim/CopterMgr.h"
#include "world/effects/DisasterRescueEffectController.h"
#include "world/effects/EffectAutoDestruction.h"
#include "world/effects/EffectDelay.h"
#include "world/effects/EffectScale.h"
#include "world/effects/EffectSortingObject.h"
#include "world/effects/Fireworks.h"
#include "world/LuaBindings.h"
#include "world/map/DepartmentArea.h"
#include "world/map/LoopMap.h"
#include "world/map/MainRay.h"
#include "world/map/mapItem.h"
#include "world/map/MapMgr.h"
#include "world/map/mapObj.h"
#include "world/npc/CarLight.h"
#include "world/npc/FadeInAndFadeOut.h"
#include "world/npc/NpcController.h"
#include "world/npc/NpcManager.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sections/SecMgr.h"
#include "world/sea/ShipDir.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace Tessaro {

// Each string is the key for its class, and the template argument is the type behind it. For
// ActionGroup, Anim, CommonAnimatorCtrl and CopterMgr the key equals what className() returns;
// keep the two in step when renaming.
void RegisterWorldComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // Components that map templates carry.
  registry.Register<ActionGroup>("ActionGroup");
  registry.Register<Anim>("Anim");
  registry.Register<CommonAnimatorCtrl>("CommonAnimatorCtrl");
  registry.Register<CopterMgr>("CopterMgr");
  registry.Register<EffectScale>("EffectScale");
  registry.Register<EffectDelay>("EffectDelay");
  registry.Register<EffectAutoDestruction>("EffectAutoDestruction");
  registry.Register<EffectSortingObject>("EffectSortingObject");
  registry.Register<Fireworks>("Fireworks");
  // FireworksManager is a second class beside Fireworks and needs its own entry, since registering
  // one type says nothing about another.
  registry.Register<FireworksManager>("FireworksManager");
  // The key leaves out the C++ namespace: world::SeaMapObj is registered as plain "SeaMapObj". Two
  // classes with the same short name in different namespaces would therefore compete for one key.
  registry.Register<world::SeaMapObj>("SeaMapObj");
  registry.Register<world::ShipDir>("ShipDir");
  registry.Register<world::SeaNpcObj>("SeaNpcObj");
  registry.Register<world::CameraForSea>("CameraForSea");
  registry.Register<world::SecMgr>("SecMgr");
  registry.Register<DisasterRescueEffectController>("DisasterRescueEffectController");
  registry.Register<world::LuaTouchDispatcher>("LuaTouchDispatcher");
  // The city map: its camera, its root object, buildings, flags and NPC cars.
  registry.Register<world::CameraForMap>("CameraForMap");
  // Keys are case-sensitive text, so mapObj, mapItem and flagObj keep their small first letter
  // while MapMgr does not.
  registry.Register<world::mapObj>("mapObj");
  registry.Register<world::mapItem>("mapItem");
  registry.Register<world::DepartmentArea>("DepartmentArea");
  registry.Register<world::LoopMap>("LoopMap");
  registry.Register<world::MainRay>("MainRay");
  registry.Register<world::MapMgr>("MapMgr");
  registry.Register<world::BuildingItem>("BuildingItem");
  registry.Register<world::HomeBuildingItem>("HomeBuildingItem");
  registry.Register<world::flagObj>("flagObj");
  registry.Register<world::NpcManager>("NpcManager");
  registry.Register<world::NpcController>("NpcController");
  registry.Register<world::CarLight>("CarLight");
  registry.Register<world::FadeInAndFadeOut>("FadeInAndFadeOut");
}

void RegisterWorld() {
  // The two halves do not use each other's results: the first fills the component registry, the
  // second adds one entry to the binding list.
  RegisterWorldComponents();
  RegisterWorldLuaBindings();
}

}  // namespace Tessaro
