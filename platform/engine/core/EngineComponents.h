#pragma once
// Registers the engine's own component classes (cameras, audio sources) with the
// component registry, so templates and scripts can name them.

namespace engine {

void RegisterEngineComponents();

}  // namespace engine
