#include "resources/Registration.h"

#include "platform/engine/ComponentRegistry.h"
#include "resources/EffectLoader.h"
#include "resources/ResourceManager.h"

namespace Tessaro {

void RegisterResourcesComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<ResourceManager>(std::string(ResourceManager::kClassName));
  registry.Register<EffectLoader>("EffectLoader");
}

}  // namespace Tessaro
