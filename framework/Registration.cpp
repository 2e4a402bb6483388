/*
 * Fills the shared component registry with the engine's and the framework's component types, each
 * under a string name, and then adds the framework's Lua bindings. RegisterFramework runs both
 * steps; RegisterFrameworkComponents can also be called alone, which leaves the bindings out. Both
 * work through shared state and return nothing.
 */
#include "framework/Registration.h"

#include "framework/LuaBindings.h"

#include "framework/debug/CameraResolutionController.h"
#include "framework/debug/CamerSize.h"
#include "framework/debug/DebugManager.h"
#include "framework/debug/Fps.h"
#include "framework/startup/GameManager.h"
#include "framework/scripthost/LuaBehaviour.h"
#include "framework/scripthost/LuaManager.h"
#include "framework/startup/Main.h"
#include "framework/scripthost/MyLuaBehaviour.h"
#include "framework/debug/NotDes.h"
#include "framework/managers/ObjectPoolManager.h"
#include "framework/managers/PanelManager.h"
#include "framework/managers/SoundManager.h"
#include "framework/managers/ThreadManager.h"
#include "framework/managers/TimerManager.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/EngineComponents.h"

namespace Tessaro {

void RegisterFrameworkComponents() {
  engine::RegisterEngineComponents();
  auto& registry = engine::ComponentRegistry::Instance();
  registry.Register<Main>("Tessaro.Main");
  // Taking the name from the class's own constant keeps the registry and the class in step when it
  // is renamed; entries with a literal must be edited by hand.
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
  // No "Tessaro." prefix here: this class and NotDes sit in the global namespace, and the literals
  // equal what their className() returns.
  registry.Register<CamerSize>("CamerSize");
  registry.Register<NotDes>("NotDes");
}

void RegisterFramework() {
  RegisterFrameworkComponents();
  RegisterFrameworkLuaBindings();
}

}  // namespace Tessaro
