#include "framework/debug/NotDes.h"

#include "platform/engine/core/Engine.h"

void NotDes::Start() { engine::Engine::Get().DontDestroyOnLoad(sceneObject()); }
