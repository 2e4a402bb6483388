#include "resources/Registration.h"

#include "resources/LuaBindings.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "resources/EffectLoader.h"
#include "resources/ResourceManager.h"
#include "resources/WebRequestDownLoad.h"

namespace Tessaro {

void RegisterResourcesComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<ResourceManager>(std::string(ResourceManager::kClassName));
  registry.Register<EffectLoader>("EffectLoader");
  registry.Register<WebRequestDownLoad>(std::string(WebRequestDownLoad::kClassName));
}

void RegisterResources() {
  RegisterResourcesComponents();
  RegisterResourcesLuaBindings();
}

}  // namespace Tessaro
