/*
 * Drives the two-stage start of the scripts, relays application events to them and closes the Lua
 * state at the end. Awake launches OnUpdateResource; a later OnResourceInited initialises the
 * resource manager, whose callback launches OnInitialize, and that sets initialize once the main
 * script has started. ForwardToMain tests this flag, so focus, pause and quit reach no script
 * earlier. A missing Lua manager is an error for the start steps but only silences the forwarding.
 */
#include "framework/startup/GameManager.h"

#include <fmt/format.h>

#include <any>
#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "core/AppConst.h"
#include "framework/scripthost/LuaManager.h"
#include "core/NotiConst.h"
#include "framework/managers/ThreadManager.h"
#include "net/Event.h"
#include "net/NetworkManager.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/ResourceManager.h"

namespace Tessaro {
namespace {

constexpr std::string_view kResourceInitFinish = "onResourceInitFinish";

}  // namespace

bool GameManager::initialize = false;
std::map<uint16_t, MaskInfo> GameManager::MaskConfigs;
std::map<int32_t, ObjRes> GameManager::resDic;

void GameManager::ResetForTests() {
  initialize = false;
  MaskConfigs.clear();
  resDic.clear();
}

void GameManager::AddMask(uint16_t id, std::string cn_name, std::string name, std::string path) {
  // Tested first because emplace on a taken id would drop the new entry without a word.
  if (MaskConfigs.contains(id)) throw std::invalid_argument(fmt::format("AddMask: the id {} is taken", id));
  MaskConfigs.emplace(id, MaskInfo(std::move(cn_name), std::move(name), std::move(path)));
}

void GameManager::AddRes(int32_t id, std::string name, std::string path) {
  if (resDic.contains(id)) throw std::invalid_argument(fmt::format("AddRes: the id {} is taken", id));
  resDic.emplace(id, ObjRes(std::move(name), std::move(path)));
}

void GameManager::Awake() {
  auto& engine = engine::Engine::Get();
  // Comes before the routine starts, so a scene load made during the update start already finds
  // the host object protected.
  engine.DontDestroyOnLoad(sceneObject());
  StartRoutine(OnUpdateResource());
  engine.application().setSleepTimeout(engine::kSleepTimeoutNeverSleep);
  engine.application().setTargetFrameRate(AppConst::GameFrameRate);
}

engine::Routine GameManager::OnUpdateResource() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager: no Lua manager to start");
  // The try spans the co_await, so an error raised after the routine has been suspended and
  // resumed lands in the catch too.
  try {
    co_await lua->InitPatcher();
  } catch (...) {
    QuitOnFailedStart();
    throw;  // the engine logs it
  }
}

// Nothing runs after a start that failed: the run ends, and says so by its exit code.
void GameManager::QuitOnFailedStart() { engine::Engine::Get().application().Quit(kFailedStartExitCode); }

void GameManager::CheckExtractResource() {
  // Throws before a routine exists, so the calling script gets the error directly. A missing
  // manager passes this test and is reported by the routine itself.
  if (auto* lua = LuaManager(); lua && !lua->CanReplaceState())
    throw lua::Error("GameManager.CheckExtractResource cannot run inside a script call");
  StartRoutine(OnUpdateResource());
}

void GameManager::OnResourceInited() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager.OnResourceInited: no Lua manager");
  lua->UnloadAllAssetBundles();
  // The callback may come after this object is gone; the reference then tests false and the
  // callback does nothing.
  engine::Ref<GameManager> self(this);
  auto* resources = ResManager();
  if (!resources) throw std::runtime_error("GameManager.OnResourceInited: no resource manager");
  resources->Initialize(std::string(AppConst::AssetDir), std::function<void()>([self] {
                          if (!self) return;
                          engine::Log::Info("Initialize OK!!!");
                          self->StartRoutine(self->OnInitialize());
                        }));
}

engine::Routine GameManager::OnInitialize() {
  auto* lua = LuaManager();
  if (!lua) throw std::runtime_error("GameManager: no Lua manager to run the main script");
  try {
    co_await lua->InitStart();
  } catch (...) {
    QuitOnFailedStart();
    throw;
  }
  // Fired and processed before the flag is set, so the listeners run while application events are
  // still held back.
  Pello::Event::fireIn(kResourceInitFinish, Pello::EventArgs{});
  Pello::Event::processInEvents();
  // Reached only when nothing above threw; a first start that fails leaves the flag false.
  initialize = true;
}

template <typename... A>
void GameManager::ForwardToMain(std::string_view function, A... args) {
  auto* lua = LuaManager();
  if (!lua || !initialize) return;
  // The main script's top-level code runs again on every focus, pause and quit event, so it has to
  // bear repetition.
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
  // Destroying the host object takes the other managers with it and the facade reads
  // them as none at once; they stay on this object until the teardown is over.
  auto* host = sceneObject();
  // The type is qualified because the plain name finds the accessor LuaManager() here.
  Tessaro::LuaManager* lua = LuaManager();
  if (!lua && host) lua = host->GetComponent<Tessaro::LuaManager>();
  Tessaro::NetworkManager* net = NetManager();
  // Remembers which way the pointer was found, since the fallback below makes it non-null in both
  // cases.
  const bool netLive = net != nullptr;
  if (!net && host) net = host->GetComponent<Tessaro::NetworkManager>();
  if (net) {
    // A script error in the unload must not keep the state open.
    try {
      // A network manager found only on the host is not asked to unload itself; the script
      // function is called directly, and only while there is a state to call into.
      if (netLive)
        net->Unload();
      else if (lua && lua->hasState())
        lua->CallFunction("Network.Unload");  // what the network manager's Unload calls
    } catch (const std::exception& e) {
      engine::Log::Errorf("GameManager: the network manager's unload failed: {}", e.what());
    }
  }
  // Comes after the unload, which still needs the state. It is skipped when the state cannot be
  // replaced, as during a script call, because closing would take away the state that is running.
  if (lua && lua->CanReplaceState()) lua->Close();
  engine::Log::Info("~GameManager was destroyed");
}

void GameManager::CaptureScreen() { engine::Log::Info("截屏"); }

void GameManager::BeginDownload(std::string url, std::string file) {
  auto* threads = ThreadManager();
  if (!threads) throw std::runtime_error("GameManager.BeginDownload: no thread manager");
  ThreadEvent ev;
  ev.Key = std::string(NotiConst::UPDATE_DOWNLOAD);
  // The order is fixed: url first, then file, each held as a std::string.
  ev.evParams = {std::any(std::move(url)), std::any(std::move(file))};
  engine::Ref<GameManager> self(this);
  threads->AddEvent(std::move(ev), ThreadManager::NoticeCallback(std::function<void(NotiData)>([self](NotiData data) {
                      if (self) self->OnThreadCompleted(data);
                    })));
}

void GameManager::OnThreadCompleted(const NotiData& data) {
  if (data.evName != NotiConst::UPDATE_DOWNLOAD) return;
  // The pointer form of any_cast gives null for another type instead of throwing, so such a notice
  // is ignored. A file reported twice is listed twice, which does not change what IsDownOK
  // answers.
  if (auto* file = std::any_cast<std::string>(&data.evParam)) downloadFiles.push_back(*file);
}

bool GameManager::IsDownOK(std::string_view file) const {
  // The whole string has to match: a recorded "lua/a.txt" does not answer for "a.txt".
  return std::find(downloadFiles.begin(), downloadFiles.end(), file) != downloadFiles.end();
}

void GameManager::OnUpdateFailed(std::string_view file) {
  facade()->SendMessageCommand(NotiConst::UPDATE_MESSAGE, std::any("更新失败!>" + std::string(file)));
}

// The path is taken by value, so the routine owns its copy across the frames it waits; a reference
// could outlive its argument.
engine::Routine GameManager::CaptureScreenFinish(std::filesystem::path gallery) {
  auto& engine = engine::Engine::Get();
  const std::filesystem::path shot = std::filesystem::path(engine.application().persistentDataPath()) / kScreenshot;
  while (!std::filesystem::exists(shot)) co_await engine::NextFrame();
  // On other platforms waiting for the file is all the routine does.
  if (engine.application().platform() != engine::RuntimePlatform::Android) co_return;
  std::filesystem::create_directories(gallery);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp takes 19 characters and a terminator, so 32 leaves room.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%I_%M_%S", &local);  // "hh": the 12-hour clock
  // The 12-hour clock gives 03:07:09 and 15:07:09 the same ending, 03_07_09; the number helps tell
  // them apart. With 42 drawn the name ends in "03_07_0942.png".
  std::string name = stamp + std::to_string(engine.random().Range(1, 99999)) + ".png";
  // Should a name still repeat, the older copy is replaced instead of the call throwing.
  std::filesystem::copy_file(shot, gallery / name, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace Tessaro
