#include "net/Registration.h"

#include "net/LuaBindings.h"

#include "net/NetworkManager.h"
#include "net/clientPelloApp.h"
#include "platform/engine/core/ComponentRegistry.h"

namespace Tessaro {

void RegisterNetComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<clientPelloApp>("clientPelloApp");
  registry.Register<NetworkManager>("Tessaro.NetworkManager");
}

void RegisterNet() {
  RegisterNetComponents();
  RegisterNetLuaBindings();
}

}  // namespace Tessaro
