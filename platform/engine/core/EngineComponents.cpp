#include "platform/engine/core/EngineComponents.h"

#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/core/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Camera>("Camera");
}

}  // namespace engine
