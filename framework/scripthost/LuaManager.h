#pragma once
// Tessaro.LuaManager: the manager registered as "LuaManager". It owns the one Lua
// state of the process, its script loader and the per-frame looper.
//
// The update start (InitPatcher, launched by the game manager as it wakes) spreads
// over frames: the loader and the state are created at once; a frame later the
// native modules open, then the bindings of every library (one LuaBindingList entry
// per frame), then the print functions, the search path, the update-time script
// bundles; "Update/Patcher.lua" runs and its "Main" gets the default language; the
// splash object goes (one frame more when there is one) and the looper starts. The
// main start (InitStart) registers the manifest's script bundles and runs "Main" of
// "Main.lua" in one frame.
//
// Host code calls scripts with CallFunction (a dotted global name, results as host
// values) or, on hot paths, resolves the function once with GetFunction and calls
// the lua::Function it gives as often as it likes.
//
// With no state (before the update start, after Close) every call that needs it
// raises lua::StateClosed. Close, and a new update start, are refused inside a
// script call: they would destroy the state that is running. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/Manager.h"
#include "core/ScriptHost.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Routine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/lua/Looper.h"
#include "platform/lua/State.h"
#include "platform/lua/Value.h"

namespace Tessaro {

class LuaLoader;

class LuaManager : public Manager, public ScriptHost {
 public:
  static constexpr std::string_view kClassName = "Tessaro.LuaManager";
  std::string_view className() const override { return kClassName; }

  LuaManager();
  ~LuaManager() override;

  // The update-time script bundles, registered in this order.
  static constexpr std::string_view kUpdateBundles[] = {
      "lua/lua_update",        "lua/lua_info",          "lua/lua_pivra",
      "lua/lua_pivra_jit",     "lua/lua_pivra_cjson",   "lua/lua_pivra_misc",
      "lua/lua_pivra_vendrik", "lua/lua_pivra_system",  "lua/lua_pivra_system_reflection",
  };
  static constexpr std::string_view kPatcherScript = "Update/Patcher.lua";
  static constexpr std::string_view kMainScript = "Main.lua";

  std::unique_ptr<lua::State> lua;         // none before the update start and after Close
  std::shared_ptr<LuaLoader> loader;       // lives with `lua`
  engine::Ref<lua::Looper> loop;           // from the end of the update start
  engine::Ref<engine::SceneObject> splash; // the object tagged "Splash", found on waking

  // The update start. A start already made is torn down first (looper, state,
  // loader). Throws lua::Error inside a script call.
  engine::Routine InitPatcher();
  // The main start; ends in the frame it is launched.
  engine::Routine InitStart();

  // Runs the named script (read through the loader). Throws lua::ScriptNotFound,
  // lua::ScriptError.
  void DoFile(std::string_view filename);
  // Runs the text under the chunk name "LuaManager.DoString".
  void DoString(std::string_view chunk);
  // Whether the loader has a script of that name.
  bool DoExists(std::string_view fileName);

  // Calls the global function at the dotted name with every argument given and
  // returns its results; empty when it returned nothing, or when nothing is at the
  // name (logged at information level). A script error is a lua::ScriptError.
  std::vector<lua::Value> CallFunction(std::string_view funcName, std::span<const lua::Value> args = {}) override;
  template <typename... A>
    requires(sizeof...(A) > 0 &&
             !(sizeof...(A) == 1 && (std::is_convertible_v<A, std::span<const lua::Value>> && ...)))
  std::vector<lua::Value> CallFunction(std::string_view funcName, A&&... args) {
    auto results = state().CallByName(funcName, std::forward<A>(args)...);
    if (!results) return NotFound(funcName);
    return std::move(*results);
  }

  // The function at the dotted name, resolved once for repeated calls; none (logged
  // at information level) when nothing is there. Throws lua::TypeError when the
  // value there is not a function.
  std::optional<lua::Function> GetFunction(std::string_view funcName) override;

  // The table at the dotted name; none (logged as a warning) when it is missing.
  // Throws lua::TypeError when the value there is not a table.
  std::optional<lua::Table> GetLuaTable(std::string_view fullPath);

  void LuaGC();

  // Opens the bundle again (file name folded to lower case like its key) and only
  // then releases the old one; a file that opens nothing is logged and the old
  // bundle stays.
  void ReLoadBundle(std::string_view bundleName, bool fromPkg);
  // Unloads every open asset bundle through the engine, keeping what was loaded from
  // them, and empties the loader's bundle map.
  void UnloadAllAssetBundles();

  // Destroys the looper, closes the state and drops the loader. A no-op without a
  // state; throws lua::Error inside a script call.
  void Close();

  // The state; throws lua::StateClosed when there is none.
  lua::State& state();
  bool hasState() const override { return lua && !lua->closed(); }
  // Whether the state may be closed or replaced now (no script call is running).
  bool CanReplaceState() const { return !hasState() || !lua->InScriptCall(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine RunInitPatcher(uint64_t generation);
  engine::Routine Init(uint64_t generation);
  engine::Routine RegisterBindings(uint64_t generation);
  void OpenLibs();
  void OpenLuaSocket();
  void OpenCJson();
  void InitLuaPath();
  void InitLuaBundle();
  void StartPatcher();
  void StartMain();
  void StartLooper();
  void RunMain(std::string_view script);
  std::vector<lua::Value> NotFound(std::string_view funcName);
  void ThrowIfInScriptCall(std::string_view operation) const;

  static int LuaOpen_Socket_Core(lua_State* L);
  static int LuaOpen_Mime_Core(lua_State* L);

  // Bumped by every update start and by Close: a start that finds it changed after
  // a wait stops, so a replaced start never touches the new state.
  uint64_t generation_ = 0;
};

}  // namespace Tessaro
