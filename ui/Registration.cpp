/*
 * Makes the UI classes available by name and supplies the blur filter's CPU kernel. Components go
 * through Register and gui objects through RegisterObject; RegisterUi then queues the Lua
 * bindings, so one call covers both halves.
 */
#include "ui/Registration.h"

#include "ui/LuaBindings.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/render/ShaderRegistry.h"
#include "ui/BlurBox.h"
#include "ui/Ex3DHolder.h"
#include "ui/ExDrawImage.h"
#include "ui/ExList.h"
#include "ui/SweepList.h"
#include "ui/UIPanelClickMgr.h"

namespace Tessaro {

void RegisterUiComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<BlurBox>("BlurBox");
  registry.Register<UIPanelClickMgr>("UIPanelClickMgr");
  registry.RegisterObject<ExDrawImage>("ExDrawImage");
  registry.RegisterObject<Ex3DHolder>("Ex3DHolder");
  registry.RegisterObject<SweepList>("SweepList");
  registry.RegisterObject<ExList>("ExList");
  // The blur filter averages its taps.
  engine::ShaderRegistry::Instance().Register(std::string(BlurBox::kBlurFilterShader), [](const engine::KernelCall& c) {
    // Both textures are dereferenced for MultiTap, so a call lacking either one is passed over.
    if (c.source && c.destination) BlurBox::MultiTap(*c.source, *c.destination, c.taps);
  });
}

void RegisterUi() {
  RegisterUiComponents();
  RegisterUiLuaBindings();
}

}  // namespace Tessaro
