/*
 * Registers the track, camera and car under their class names and queues the Lua bindings; the two
 * halves do not depend on each other here.
 */
#include "racing/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "racing/CameraForRacing.h"
#include "racing/CarMgr.h"
#include "racing/LuaBindings.h"
#include "racing/TrackMgr.h"

namespace Tessaro {

void RegisterRacingComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<TrackMgr>("TrackMgr");
  registry.Register<CameraForRacing>("CameraForRacing");
  registry.Register<CarMgr>("CarMgr");
}

void RegisterRacing() {
  RegisterRacingComponents();
  RegisterRacingLuaBindings();
}

}  // namespace Tessaro
