/*
 * Runs the start-up of the Lua side and then passes application events to the main script. Awake
 * makes the object persistent and starts the routine that runs the Lua manager's patcher.
 * OnInitialize runs the scripts' start, announces it with an event and sets the shared initialize
 * flag. Until that flag is set, focus, pause and quit notices are dropped; OnDestroy closes the
 * Lua manager.
 */
#include "framework/GameManager.h"

#include <fmt/format.h>

#include "framework/AppConst.h"
#include "framework/LuaManager.h"
#include "net/Event.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Tessaro {
namespace {

constexpr std::string_view kResourceInitFinish = "onResourceInitFinish";

}  // namespace

// Static, so all instances share it and it outlives any one of them; only ResetForTests clears it
// here.
bool GameManager::initialize = false;

void GameManager::ResetForTests() { initialize = false; }

void GameManager::Awake() {
  auto& engine = engine::Engine::Get();
  // Keeps this object alive when another scene is loaded.
  engine.DontDestroyOnLoad(sceneObject());
  StartRoutine(OnUpdateResource());
  engine.application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);
  engine.application().setTargetFrameRate(AppConst::GameFrameRate);
}

engine::Routine GameManager::OnUpdateResource() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager: no Lua manager to start");
  co_await lua->InitPatcher();
}

void GameManager::CheckExtractResource() {
  // Refused while a script call is running, because the patcher would replace the state under it.
  // A missing manager passes this test and is reported by OnUpdateResource instead.
  if (auto* lua = LuaManager(); lua && !lua->CanReplaceState())
    throw lua::Error("GameManager.CheckExtractResource cannot run inside a script call");
  StartRoutine(OnUpdateResource());
}

void GameManager::OnResourceInited() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager.OnResourceInited: no Lua manager");
  lua->UnloadAllAssetBundles();
  engine::Ref<GameManager> self(this);
  /* BUNDLES
  auto* resources = ResManager();
  if (!resources) throw std::runtime_error("GameManager.OnResourceInited: no resource manager");
  resources->Initialize(std::string(AppConst::AssetDir), std::function<void()>([self] {
                          if (!self) return;
                          engine::Log::Info("Initialize OK!!!");
                          self->StartRoutine(self->OnInitialize());
                        }));*/
}

engine::Routine GameManager::OnInitialize() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager: no Lua manager to run the main script");
  co_await lua->InitStart();
  // The event goes out only after InitStart has finished. The flag is set last, so ForwardToMain
  // still drops calls while the event is being processed.
  Pello::Event::fireIn(kResourceInitFinish, Pello::EventArgs{});
  Pello::Event::processInEvents();
  initialize = true;
}

template <typename... A>
void GameManager::ForwardToMain(std::string_view function, A... args) {
  auto* lua = LuaManager();
  if (!lua || !initialize) return;
  // The main script is requested before each call, so the function is looked up after it has been
  // loaded.
  lua->DoFile(LuaManager::kMainScript);
  if constexpr (sizeof...(A) == 0)
    lua->CallFunction(function);
  else
    lua->CallFunction(function, args...);
}

// The flags reach the scripts as numbers, 1 or 0.
void GameManager::OnApplicationFocus(bool hasFocus) { ForwardToMain("OnApplicationFocus", hasFocus ? 1 : 0); }

void GameManager::OnApplicationPause(bool paused) { ForwardToMain("OnApplicationPause", paused ? 1 : 0); }

void GameManager::OnApplicationQuit() { ForwardToMain("OnApplicationQuit"); }

void GameManager::OnDestroy() {
  if (auto* lua = LuaManager()) lua->Close();
  engine::Log::Info("~GameManager was destroyed");
}

void GameManager::CaptureScreen() { engine::Log::Info("截屏"); }

}  // namespace Tessaro
