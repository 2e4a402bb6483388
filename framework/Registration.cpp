#include "framework/Registration.h"

#include "framework/Main.h"
#include "framework/ThreadManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace Tessaro {

void RegisterFrameworkComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Main>("Tessaro.Main");
  registry.Register<ThreadManager>("Tessaro.ThreadManager");
}

}  // namespace Tessaro
