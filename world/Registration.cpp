#include "world/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "world/anim/ActionGroup.h"
#include "world/anim/Anim.h"
#include "world/anim/CommonAnimatorCtrl.h"
#include "world/anim/CopterMgr.h"
#include "world/effects/EffectAutoDestruction.h"
#include "world/effects/EffectDelay.h"
#include "world/effects/EffectScale.h"
#include "world/effects/EffectSortingObject.h"
#include "world/effects/Fireworks.h"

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
}

void RegisterWorld() {
  RegisterWorldComponents();
  // No world class has script-facing members yet, and every entry on the binding
  // list costs a frame of the state's build: RegisterWorldLuaBindings joins here
  // with the first of them.
}

}  // namespace Tessaro
