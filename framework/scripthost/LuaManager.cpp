#include "framework/scripthost/LuaManager.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "core/AppConst.h"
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

// Runs a module opener in protected mode and leaves its module table on the stack.
void OpenModule(lua_State* L, lua_CFunction opener, const char* name) {
  lua_pushcfunction(L, opener);
  lua_pushstring(L, name);
  if (lua_pcall(L, 1, 1, 0) != 0) {
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    throw lua::Error(fmt::format("cannot open the native module '{}': {}", name, message));
  }
}

// package.loaded[name] = the opener's module (true when it gave none), as require would.
void OpenIntoLoaded(lua_State* L, lua_CFunction opener, const char* name) {
  OpenModule(L, opener, name);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_insert(L, -2);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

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
  lua_State* L = lua->raw();
  for (const char* name : {"pb", "sproto.core", "protobuf.c", "lpeg", "bit"}) {
    lua_CFunction opener = std::string_view(name) == "bit" ? &luaopen_bit : lua::native::Opener(name);
    // "pb", "sproto.core" and "protobuf.c" are opened only where the build links
    // them; elsewhere `require` fails with the standard error.
    if (opener) OpenIntoLoaded(L, opener, name);
  }
  OpenLuaSocket();
  OpenCJson();
  lua_settop(L, 0);
}

void LuaManager::OpenLuaSocket() {
  lua_State* L = lua->raw();
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, &LuaOpen_Socket_Core);
  lua_setfield(L, -2, "socket.core");
  lua_pushcfunction(L, &LuaOpen_Mime_Core);
  lua_setfield(L, -2, "mime.core");
  lua_pop(L, 2);
}

void LuaManager::OpenCJson() {
  lua_State* L = lua->raw();
  for (const char* name : {"cjson", "cjson.safe"}) OpenIntoLoaded(L, lua::native::Opener(name), name);
}

int LuaManager::LuaOpen_Socket_Core(lua_State* L) { return luaopen_socket_core(L); }
int LuaManager::LuaOpen_Mime_Core(lua_State* L) { return luaopen_mime_core(L); }

void LuaManager::InitLuaPath() {
  loader->AddSearchPath(engine::Engine::Get().application().persistentDataPath() + "/lua");
  // Scripts come through the loader only (source text, from the bundles): the Lua
  // file searcher finds nothing, and native modules load from absolute folders.
  lua_State* L = lua->raw();
  lua_getglobal(L, "package");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_getfield(L, -1, "cpath");
  std::string cpath = AbsoluteEntries(lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
  lua_pop(L, 1);
  lua_pushlstring(L, cpath.data(), cpath.size());
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);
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

void LuaManager::DoFile(std::string_view filename) { state().DoFile(filename); }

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
  loader->RemoveBundle(bundleName);
  loader->AddBundle(bundleName, fromPkg);
}

void LuaManager::UnloadAllAssetBundles() {
  state();
  engine::AssetBundle::UnloadAllAssetBundles(false);
  loader->ClearBundles();
}

}  // namespace Tessaro
