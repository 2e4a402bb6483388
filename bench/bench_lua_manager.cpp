// Host calls into scripts through the Lua manager against the raw LuaJIT C API, in
// the same process and the same state: "Event.Brocast" with four arguments, one of
// them a 64-byte string, as the socket host calls it for every packet.
//   raw               lua_getglobal + lua_getfield + lua_pcall
//   CallFunction      the manager's dotted-name call, host values built per call
//   CallFunctionPrebuilt  the same with the host values built once
//   CallFunctionArgs  the same with the arguments pushed directly (variadic form)
//   Resolved          the function resolved once (GetFunction), then lua::Function
//   CallMethod        Util::CallMethod("Event", "Brocast", ...): facade lookup too
// Target: the manager's paths cost at most twice the raw one.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/startup/AppFacade.h"
#include "framework/scripthost/CallMethod.h"
#include "framework/LuaBindings.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/LuaBindings.h"
#include "services/LuaBindings.h"

namespace {

constexpr const char* kPatcher = R"(
  Event = {}
  local total = 0
  function Event.Brocast(name, event, call, bytes) total = total + event + call + #bytes end
  function Main() end
)";

// A running host whose update start ran a patcher defining Event.Brocast.
class Host {
 public:
  Host() {
    engine::Log::SetStderrEnabled(false);
    root_ = std::filesystem::temp_directory_path() / ("tessaro-bench-" + std::to_string(::getpid()));
    for (const char* name : {"lua/lua_update"}) {
      engine::AssetBundleWriter writer(name);
      std::string source(kPatcher);
      writer.Add("Patcher.lua_64", "TextAsset", "Patcher.lua_64.bytes",
                 std::vector<uint8_t>(source.begin(), source.end()));
      writer.WriteTo(root_ / "streaming" / name);
    }
    engine::ApplicationInfo info;
    info.persistentDataPath = (root_ / "persistent").string();
    info.streamingAssetsPath = (root_ / "streaming").string();
    info.dataPath = root_.string();
    Tessaro::RegisterFrameworkLuaBindings();
    Tessaro::RegisterResourcesLuaBindings();
    Tessaro::RegisterServicesLuaBindings();
    engine_ = std::make_unique<engine::Engine>(info);
    engine_->CreateSceneObject("GameManager");
    AppFacade::Instance().StartUp();
    lua = AppFacade::Instance().GetManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
    for (int i = 0; i < 50 && !lua->loop; ++i) engine_->Tick(0.02f);
  }
  ~Host() {
    engine_.reset();
    std::filesystem::remove_all(root_);
  }
  Tessaro::LuaManager* lua = nullptr;

 private:
  std::filesystem::path root_;
  std::unique_ptr<engine::Engine> engine_;
};

Host& TheHost() {
  static Host host;
  return host;
}

const std::string& Bytes64() {
  static const std::string bytes(64, '\x5A');
  return bytes;
}

void Raw(benchmark::State& bench) {
  lua_State* L = TheHost().lua->state().raw();
  const std::string& bytes = Bytes64();
  for (auto _ : bench) {
    lua_getglobal(L, "Event");
    lua_getfield(L, -1, "Brocast");
    lua_remove(L, -2);
    lua_pushliteral(L, "OnNetPacket");
    lua_pushnumber(L, 7);
    lua_pushnumber(L, 3);
    lua_pushlstring(L, bytes.data(), bytes.size());
    if (lua_pcall(L, 4, LUA_MULTRET, 0) != 0) bench.SkipWithError(lua_tostring(L, -1));
    lua_settop(L, 0);
  }
}
BENCHMARK(Raw);

void CallFunction(benchmark::State& bench) {
  auto* lua = TheHost().lua;
  const std::string& bytes = Bytes64();
  for (auto _ : bench) {
    const lua::Value args[] = {"OnNetPacket", 7, 3, std::string_view(bytes)};
    benchmark::DoNotOptimize(lua->CallFunction("Event.Brocast", args));
  }
}
BENCHMARK(CallFunction);

void CallFunctionPrebuilt(benchmark::State& bench) {
  auto* lua = TheHost().lua;
  const lua::Value args[] = {"OnNetPacket", 7, 3, std::string_view(Bytes64())};
  for (auto _ : bench) benchmark::DoNotOptimize(lua->CallFunction("Event.Brocast", args));
}
BENCHMARK(CallFunctionPrebuilt);

void CallFunctionArgs(benchmark::State& bench) {
  auto* lua = TheHost().lua;
  const std::string& bytes = Bytes64();
  for (auto _ : bench)
    benchmark::DoNotOptimize(lua->CallFunction("Event.Brocast", "OnNetPacket", 7, 3, std::string_view(bytes)));
}
BENCHMARK(CallFunctionArgs);

void Resolved(benchmark::State& bench) {
  auto brocast = TheHost().lua->GetFunction("Event.Brocast");
  const std::string& bytes = Bytes64();
  for (auto _ : bench) brocast->Call("OnNetPacket", 7, 3, std::string_view(bytes));
}
BENCHMARK(Resolved);

void CallMethod(benchmark::State& bench) {
  TheHost();
  const std::string& bytes = Bytes64();
  for (auto _ : bench)
    benchmark::DoNotOptimize(Tessaro::Util::CallMethod("Event", "Brocast", "OnNetPacket", 7, 3, std::string_view(bytes)));
}
BENCHMARK(CallMethod);

}  // namespace

BENCHMARK_MAIN();
