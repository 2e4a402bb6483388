/*
 * Marks the component's own scene object to outlive scene loads.
 */
#include "framework/NotDes.h"

#include "platform/engine/Engine.h"

void NotDes::Start() { engine::Engine::Get().DontDestroyOnLoad(sceneObject()); }
