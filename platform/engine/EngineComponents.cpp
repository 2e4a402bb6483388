#include "platform/engine/EngineComponents.h"

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<Camera>("Camera");
}

}  // namespace engine
