/*
 * Puts UIPanel in the engine's component registry under "UI.Panel" unless that name is already
 * taken, and forwards start-up registration to the script bindings.
 */
#include "platform/gui/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/gui/LuaBindings.h"
#include "platform/gui/UIPanel.h"

namespace gui {

void RegisterGuiClasses() {
  auto& registry = engine::ComponentRegistry::Instance();
  if (!registry.Has("UI.Panel")) registry.Register<UIPanel>("UI.Panel");
}

void RegisterGui() { RegisterGuiLuaBindings(); }

}  // namespace gui
