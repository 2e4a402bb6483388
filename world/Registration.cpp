#include "world/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "world/anim/ActionGroup.h"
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
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sections/SecMgr.h"
#include "world/sea/ShipDir.h"
#include "world/touch/LuaTouchDispatcher.h"

namespace Tessaro {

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
  registry.Register<FireworksManager>("FireworksManager");
  registry.Register<world::SeaMapObj>("SeaMapObj");
  registry.Register<world::ShipDir>("ShipDir");
  registry.Register<world::SeaNpcObj>("SeaNpcObj");
  registry.Register<world::CameraForSea>("CameraForSea");
  registry.Register<world::SecMgr>("SecMgr");
  registry.Register<DisasterRescueEffectController>("DisasterRescueEffectController");
  registry.Register<world::LuaTouchDispatcher>("LuaTouchDispatcher");
}

void RegisterWorld() {
  RegisterWorldComponents();
  RegisterWorldLuaBindings();
}

}  // namespace Tessaro
