#pragma once
// The Lua host on a real engine: a content root in a temporary folder whose
// packaged (or downloaded) folder holds script bundles built with the engine's
// bundle writer, the bindings of every library, and the start-up road from the
// facade. Scripts record what they see in the global list `calls`, which tests read
// with Calls().

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/startup/GameManager.h"
#include "framework/LuaBindings.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "net/Event.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/lua/BindingList.h"
#include "resources/LuaBindings.h"
#include "resources/Registration.h"
#include "services/LuaBindings.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/LuaStack.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// Script bundles by name: each holds scripts by their file name ("Patcher.lua").
using Scripts = std::map<std::string, std::string>;

class LuaHostTest : public HostTest {
 protected:
  LuaHostTest() {
    Tessaro::RegisterResourcesComponents();
    ResetLua();
    Tessaro::RegisterFrameworkLuaBindings();
    Tessaro::RegisterResourcesLuaBindings();
    Tessaro::RegisterServicesLuaBindings();
    MakeEngine(Info());
  }
  ~LuaHostTest() override {
    engine.reset();
    ResetLua();
  }
  static void ResetLua() {
    lua::BindingList::Instance().Clear();
    Tessaro::GameManager::ResetForTests();
    Pello::Event::clear();
  }

  engine::ApplicationInfo Info(engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer) const {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    info.dataPath = dir.str();
    info.platform = platform;
    return info;
  }
  std::string Packaged() const { return dir.str() + "/streaming/"; }
  std::string Downloaded() const { return dir.str() + "/persistent/StreamingAssets/"; }

  // A script bundle: every script stored as the text asset "<name>_64.bytes".
  void ScriptBundle(const std::string& name, const Scripts& scripts, const std::string& root = "") {
    engine::AssetBundleWriter writer(name);
    for (const auto& [file, source] : scripts)
      writer.Add(file + "_64", "TextAsset", file + "_64.bytes", std::vector<uint8_t>(source.begin(), source.end()));
    ASSERT_TRUE(writer.WriteTo((root.empty() ? Packaged() : root) + name)) << name;
  }
  // The manifest bundle "StreamingAssets" listing the bundles in this order.
  void Manifest(const std::vector<std::string>& names, const std::string& root = "") {
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (const auto& name : names) entries.push_back({name, engine::Hash128::Compute(name), {}, {}});
    engine::AssetBundleWriter writer("StreamingAssets");
    writer.AddManifest(entries);
    ASSERT_TRUE(writer.WriteTo((root.empty() ? Packaged() : root) + "StreamingAssets"));
  }
  // The nine update-time bundles; the update bundle holds the patcher.
  void UpdateBundles(const std::string& patcher, const Scripts& pivra = {}) {
    for (auto name : Tessaro::LuaManager::kUpdateBundles) {
      Scripts scripts;
      if (name == "lua/lua_update") scripts["Patcher.lua"] = patcher;
      if (name == "lua/lua_pivra") scripts = pivra;
      if (name == "lua/lua_info") scripts["Info.lua"] = "return {}";
      ScriptBundle(std::string(name), scripts);
    }
  }

  // The first scene: the host object (and a splash object when asked), then the
  // start-up as Tessaro.Main runs it.
  Tessaro::LuaManager* StartHost(bool withSplash = false) {
    Engine().CreateSceneObject("GameManager");
    if (withSplash) Engine().CreateSceneObject("Splash")->setTag("Splash");
    AppFacade::Instance().StartUp();
    return Lua();
  }
  Tessaro::LuaManager* Lua() { return AppFacade::Instance().GetManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua); }
  Tessaro::GameManager* Game() {
    return AppFacade::Instance().GetManager<Tessaro::GameManager>(Tessaro::ManagerName::Game);
  }
  lua::State& State() { return Lua()->state(); }

  // For work on other threads (downloads): frames with a short sleep between them,
  // bounded by the clock rather than by a frame count.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Starts the host with the update bundles and ticks until the patcher's Main ran.
  Tessaro::LuaManager* StartedHost(const std::string& patcherBody = "", const Scripts& pivra = {}) {
    UpdateBundles(kRecorder + "function Main(lang) record('Main ' .. lang) end\n" + patcherBody, pivra);
    auto* lua = StartHost();
    EXPECT_TRUE(TickUntil([lua] { return static_cast<bool>(lua->loop); })) << "the update start did not finish";
    return lua;
  }

  // The global list `calls` as host strings.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    auto calls = State().GetTable("calls");
    if (!calls) return out;
    for (size_t i = 1; i <= calls->Length(); ++i) out.push_back(calls->Get<std::string>(static_cast<double>(i)));
    return out;
  }
  std::vector<lua::Value> Run(std::string_view chunk) { return State().DoString(chunk, "test"); }

  // Scripts begin with this: record(text) appends to `calls`.
  inline static const std::string kRecorder =
      "calls = calls or {}\n"
      "function record(text) calls[#calls + 1] = tostring(text) end\n";

  TempDir dir;
};

}  // namespace testsupport
