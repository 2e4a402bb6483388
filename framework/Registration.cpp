#include "framework/Registration.h"

#include "framework/GameManager.h"
#include "framework/LuaBehaviour.h"
#include "framework/LuaManager.h"
#include "framework/Main.h"
#include "framework/MyLuaBehaviour.h"
#include "framework/ThreadManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace Tessaro {

void RegisterFrameworkComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Main>("Tessaro.Main");
  registry.Register<LuaManager>(std::string(LuaManager::kClassName));
  registry.Register<GameManager>(std::string(GameManager::kClassName));
  registry.Register<MyLuaBehaviour>(std::string(MyLuaBehaviour::kClassName));
  registry.Register<LuaBehaviour>(std::string(LuaBehaviour::kClassName));
  registry.Register<ThreadManager>("Tessaro.ThreadManager");
}

}  // namespace Tessaro
