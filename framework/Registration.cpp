#include "framework/Registration.h"

#include "framework/CameraResolutionController.h"
#include "framework/CamerSize.h"
#include "framework/DebugManager.h"
#include "framework/Fps.h"
#include "framework/GameManager.h"
#include "framework/LuaBehaviour.h"
#include "framework/LuaManager.h"
#include "framework/Main.h"
#include "framework/MyLuaBehaviour.h"
#include "framework/NotDes.h"
#include "framework/ObjectPoolManager.h"
#include "framework/PanelManager.h"
#include "framework/SoundManager.h"
#include "framework/ThreadManager.h"
#include "framework/TimerManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineComponents.h"

namespace Tessaro {

void RegisterFrameworkComponents() {
  engine::RegisterEngineComponents();
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Main>("Tessaro.Main");
  registry.Register<LuaManager>(std::string(LuaManager::kClassName));
  registry.Register<GameManager>(std::string(GameManager::kClassName));
  registry.Register<MyLuaBehaviour>(std::string(MyLuaBehaviour::kClassName));
  registry.Register<LuaBehaviour>(std::string(LuaBehaviour::kClassName));
  registry.Register<ThreadManager>("Tessaro.ThreadManager");
  registry.Register<ObjectPoolManager>(std::string(ObjectPoolManager::kClassName));
  registry.Register<PanelManager>(std::string(PanelManager::kClassName));
  registry.Register<SoundManager>(std::string(SoundManager::kClassName));
  registry.Register<TimerManager>(std::string(TimerManager::kClassName));
  registry.Register<DebugManager>("DebugManager");
  registry.Register<Fps>("Fps");
  registry.Register<CameraResolutionController>("CameraResolutionController");
  registry.Register<CamerSize>("CamerSize");
  registry.Register<NotDes>("NotDes");
}

}  // namespace Tessaro
