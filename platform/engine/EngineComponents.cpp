/*
 * Adds the audio source and camera classes to the shared component registry, each under its own
 * class name.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents() {
  auto& registry = ComponentRegistry::Instance();
  registry.Register<AudioSource>("AudioSource");
  registry.Register<Camera>("Camera");
}

}  // namespace engine
