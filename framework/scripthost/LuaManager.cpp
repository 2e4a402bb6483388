#include "framework/scripthost/LuaManager.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "core/AppConst.h"
#include "core/ScriptCalls.h"
#include "framework/scripthost/CallMethod.h"
#include "framework/startup/GameManager.h"
#include "framework/scripthost/CallMethod.h"
#include "platform/lua/BindingList.h"
#include "framework/scripthost/LuaLoader.h"
#include "framework/scripthost/LuaLog.h"
#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/NativeModules.h"

namespace Tessaro {
namespace {

constexpr std::string_view kDoStringChunk = "LuaManager.DoString";

// Keeps the native-module search to absolute folders: nothing is loaded from the
// working folder.
std::string AbsoluteEntries(std::string_view path) {
  std::string kept;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view entry = path.substr(start, end - start);
    if (!entry.empty() && entry.front() == '/') {
      if (!kept.empty()) kept += ';';
      kept += entry;
    }
    start = end + 1;
  }
  return kept;
}

// Every error line written while a script error is handled shows where the script
// was when it failed.
std::string ScriptTraceback(const std::exception& e) {
  if (const auto* script = dynamic_cast<const lua::ScriptError*>(&e)) return script->traceback();
  return {};
}

}  // namespace

namespace {
// Host code calls scripts by module and function name through core; the Lua manager's
// state answers those calls (or nothing, while there is none).
[[maybe_unused]] const bool kScriptCallsInstalled = [] {
  Util::SetDefaultScriptMethodCaller(
      [](std::string_view module, std::string_view func, std::span<const std::string> args) {
        std::vector<lua::Value> values(args.begin(), args.end());
        Util::CallMethod(module, func, values);
      });
  return true;
}();
}  // namespace

LuaManager::LuaManager() {
  // The libraries below the framework reach the scripts through the facade's manager.
  ScriptHost::InstallLookup([]() -> ScriptHost* { return Util::LuaManagerWithState(); });
}
LuaManager::~LuaManager() = default;

void LuaManager::Awake() {
  splash = engine::Engine::Get().FindWithTag("Splash");
}

void LuaManager::OnDestroy() {
  // When the whole host object goes, its game manager closes the state later in the
  // same teardown, after the network scripts' unload.
  if (auto* host = sceneObject()) {
    auto* game = host->GetComponent<GameManager>();
    if (game && game->destroyed()) return;
  }
  if (hasState() && CanReplaceState()) Close();
}

lua::State& LuaManager::state() {
  if (!hasState()) throw lua::StateClosed();
  return *lua;
}

void LuaManager::ThrowIfInScriptCall(std::string_view operation) const {
  if (!CanReplaceState())
    throw lua::Error(fmt::format("LuaManager.{} cannot run inside a script call", operation));
}

// --- Starts ------------------------------------------------------------------------

engine::Routine LuaManager::InitPatcher() {
  ThrowIfInScriptCall("InitPatcher");
  // The new start reopens the script bundles from their files, which may have been
  // brought up to date since.
  if (loader) loader->UnloadBundles();
  if (lua || loader) Close();
  return RunInitPatcher(++generation_);
}

engine::Routine LuaManager::RunInitPatcher(uint64_t generation) {
  co_await Init(generation);
  if (generation != generation_) co_return;
  InitLuaPath();
  InitLuaBundle();
  // Our binding layer has no start-up scripts of its own: the state is up.
  StartPatcher();
  if (auto* object = splash.get()) {
    object->SetActive(false);
    engine::Destroy(object);
    co_await engine::NextFrame();
    if (generation != generation_) co_return;
  }
  StartLooper();
}

engine::Routine LuaManager::Init(uint64_t generation) {
  engine::Log::SetExceptionDetail(&ScriptTraceback);
  loader = std::make_shared<LuaLoader>(engine::Engine::Get().application().info().pointerSize);
  lua = std::make_unique<lua::State>();
  lua->SetLoader(loader);
  co_await engine::NextFrame();
  if (generation != generation_) co_return;
  OpenLibs();
  co_await RegisterBindings(generation);
  if (generation != generation_) co_return;
  // Delegate conversions are built into the binding layer's traits, and host
  // routines started for the scripts run on this component.
  LuaLog::OpenLibs(*lua);
}

engine::Routine LuaManager::RegisterBindings(uint64_t generation) {
  // A copy: a library added while the frames pass joins the next start.
  const auto entries = lua::BindingList::Instance().entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) {
      co_await engine::NextFrame();
      if (generation != generation_) co_return;
    }
    entries[i].bind(*lua);
  }
}

void LuaManager::OpenLibs() {
  for (const char* name : {"pb", "sproto.core", "protobuf.c", "lpeg", "bit"}) {
    lua_CFunction opener = std::string_view(name) == "bit" ? &luaopen_bit : lua::native::Opener(name);
    // "pb", "sproto.core" and "protobuf.c" are opened only where the build links
    // them; elsewhere `require` fails with the standard error.
    if (opener) lua->OpenModule(name, opener);
  }
  OpenLuaSocket();
  OpenCJson();
}

void LuaManager::OpenLuaSocket() {
  lua->Preload("socket.core", &LuaOpen_Socket_Core);
  lua->Preload("mime.core", &LuaOpen_Mime_Core);
}

void LuaManager::OpenCJson() {
  for (const char* name : {"cjson", "cjson.safe"}) lua->OpenModule(name, lua::native::Opener(name));
}

int LuaManager::LuaOpen_Socket_Core(lua_State* L) { return luaopen_socket_core(L); }
int LuaManager::LuaOpen_Mime_Core(lua_State* L) { return luaopen_mime_core(L); }

void LuaManager::InitLuaPath() {
  loader->AddSearchPath(engine::Engine::Get().application().persistentDataPath() + "/lua");
  // Scripts come through the loader only (source text, from the bundles): the Lua
  // file searcher finds nothing, and native modules load from absolute folders.
  lua->SetPackagePath("");
  lua->SetPackageCPath(AbsoluteEntries(lua->packageCPath()));
}

void LuaManager::InitLuaBundle() {
  if (!loader->bundleMode()) return;
  for (auto name : kUpdateBundles) loader->AddBundle(name, false);
}

void LuaManager::StartPatcher() {
  DoFile(kPatcherScript);
  auto main = GetFunction("Main");
  if (!main) throw lua::Error(fmt::format("{} has no function \"Main\"", kPatcherScript));
  main->Call(AppConst::GetDefaultLanguage());
  main->Release();
}

void LuaManager::StartMain() {
  DoFile(kMainScript);
  auto main = GetFunction("Main");
  if (!main) throw lua::Error(fmt::format("{} has no function \"Main\"", kMainScript));
  main->Call();
  main->Release();
}

void LuaManager::StartLooper() {
  auto* looper = sceneObject()->AddComponent<lua::Looper>();
  looper->SetState(*lua);
  loop = looper;
}

engine::Routine LuaManager::InitStart() {
  state();
  if (loader->bundleMode()) loader->AddBundle();
  StartMain();
  co_return;
}

// --- Calls -------------------------------------------------------------------------

void LuaManager::DoFile(std::string_view filename) {
  auto& lua = state();
  try {
    lua.DoFile(filename);
  } catch (const MissingScript&) {
    throw;
  } catch (const lua::ScriptNotFound& e) {
    // The binding layer knows only the name; the loader knows where it looked.
    throw MissingScript(e.name(), loader->DescribeSearch(e.name()));
  }
}

void LuaManager::DoString(std::string_view chunk) { state().DoString(chunk, kDoStringChunk); }

bool LuaManager::DoExists(std::string_view fileName) {
  state();
  return loader->ReadFile(fileName).has_value();
}

std::vector<lua::Value> LuaManager::CallFunction(std::string_view funcName, std::span<const lua::Value> args) {
  auto results = state().CallByName(funcName, args);
  if (!results) return NotFound(funcName);
  return std::move(*results);
}

std::vector<lua::Value> LuaManager::NotFound(std::string_view funcName) {
  engine::Log::Infof("Lua function not found: {}", funcName);
  return {};
}

std::optional<lua::Function> LuaManager::GetFunction(std::string_view funcName) {
  auto function = state().GetFunction(funcName);
  if (!function) NotFound(funcName);
  return function;
}

std::optional<lua::Table> LuaManager::GetLuaTable(std::string_view fullPath) {
  auto table = state().GetTable(fullPath);
  if (!table) engine::Log::Warningf("Lua table not found: {}", fullPath);
  return table;
}

void LuaManager::LuaGC() { state().CollectGarbage(); }

void LuaManager::Close() {
  ThrowIfInScriptCall("Close");
  ++generation_;
  if (auto* looper = loop.get()) engine::Destroy(looper);
  loop = nullptr;
  if (lua) lua->Close();
  lua.reset();
  loader.reset();
}

// --- Bundles -------------------------------------------------------------------------

void LuaManager::ReLoadBundle(std::string_view bundleName, bool fromPkg) {
  state();
  loader->ReloadBundle(bundleName, fromPkg);
}

void LuaManager::UnloadAllAssetBundles() {
  state();
  engine::AssetBundle::UnloadAllAssetBundles(false);
  loader->ClearBundles();
}

}  // namespace Tessaro
