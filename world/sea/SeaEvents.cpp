/*
 * Looks the receiver up afresh on each call; a missing engine, object, component or event
 * interface gives null.
 */
#include "world/sea/SeaEvents.h"

#include "platform/engine/core/Engine.h"

namespace world {

Tessaro::SeaEventTarget* FindSeaEventTarget() {
  auto* engine = engine::Engine::TryGet();
  if (!engine) return nullptr;
  auto* map = engine->Find("/mapMgr");
  if (!map) return nullptr;
  return dynamic_cast<Tessaro::SeaEventTarget*>(map->GetComponent("LuaTouchDispatcher"));
}

}  // namespace world
