#include "world/Registration.h"

#include "platform/engine/core/ComponentRegistry.h"
#include "world/LuaBindings.h"
#include "world/sea/CameraForSea.h"
#include "world/sea/SeaMapObj.h"
#include "world/sea/SeaNpcObj.h"
#include "world/sea/ShipDir.h"

namespace world {

void RegisterWorldComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<SeaMapObj>("SeaMapObj");
  registry.Register<ShipDir>("ShipDir");
  registry.Register<SeaNpcObj>("SeaNpcObj");
  registry.Register<CameraForSea>("CameraForSea");
}

void RegisterWorld() {
  RegisterWorldComponents();
  RegisterWorldLuaBindings();
}

}  // namespace world
