// End-to-end receive throughput: a loopback game-server peer streams packets to
// the client; the socket host drains the bus on each physics step and calls
// Event.Brocast in LuaJIT, which counts them. Beside it, in the same run, the raw
// baseline: the same bytes read from a loopback socket with plain read() and no
// framing. 64-byte and 4 KiB bodies, plain and gzipped; "vs_raw" is the ratio of
// the two payload rates. BM_DrainToLua gives the main thread's share alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/NetStream.h"
#include "framework/startup/AppFacade.h"
#include "framework/LuaBindings.h"
#include "framework/scripthost/LuaManager.h"
#include "core/ManagerName.h"
#include "net/Event.h"
#include "net/LuaBindings.h"
#include "net/LuaByteString.h"
#include "net/PelloClient.h"
#include "net/clientPelloApp.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/EngineBindings.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;

namespace {

using namespace benchnet;

// Payload bytes per second of the raw baseline, by (body size, gzip).
std::map<std::pair<std::int64_t, std::int64_t>, double>& RawRates() {
  static std::map<std::pair<std::int64_t, std::int64_t>, double> rates;
  return rates;
}

void BM_RawRead(benchmark::State& state) {
  RawRates()[{state.range(0), state.range(1)}] = RawRead(state);
}

// The scripts' side: counts packets and their bytes.
constexpr std::string_view kCounter = R"(
  local packets, bytes, up = 0, 0, false
  Event = {}
  function Event.Brocast(name, eventid, netCall, payload)
    if name == "OnNetPacket" then
      packets = packets + 1
      bytes = bytes + #payload
    else
      up = eventid
    end
  end
  function Count() return packets end
  function Up() return up end
)";

// The Lua manager of the host object with the counting scripts, bound as the game
// binds them.
Tessaro::LuaManager* CountingScripts() {
  auto* lua = AppFacade::Instance().AddManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
  lua->lua = std::make_unique<lua::State>();
  lua::BindEngine(*lua->lua);
  Tessaro::BindFramework(*lua->lua);
  Tessaro::BindNet(*lua->lua);
  lua->DoString(kCounter);
  return lua;
}

void BM_LoopbackToLua(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  Pello::Event::clear();
  AppFacade::ResetForTests();
  {
    engine::Engine engine;
    auto* host = engine.CreateSceneObject("GameManager");
    auto* lua = CountingScripts();
    auto count = *lua->GetFunction("Count");
    auto up = *lua->GetFunction("Up");
    host->AddComponent<clientPelloApp>();
    engine.Tick(0.02f);  // the first frame makes the client

    Feeder feeder(s);
    Pello::PelloClient::app->ConnectServer("127.0.0.1", feeder.port());
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!up.Call<bool>() && std::chrono::steady_clock::now() < deadline) engine.Tick(0.02f);
    if (!up.Call<bool>()) {
      state.SkipWithError("no connection");
    } else {
      auto start = std::chrono::steady_clock::now();
      for (auto _ : state) {
        double target = count.Call<double>() + static_cast<double>(s.packets);
        while (count.Call<double>() < target) engine.Tick(0.02f);
      }
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      double rate = static_cast<double>(state.iterations() * s.payloadBytes) / seconds;
      if (auto raw = RawRates().find({state.range(0), state.range(1)}); raw != RawRates().end())
        state.counters["vs_raw"] = rate / raw->second;
    }
    feeder.Stop();
    Pello::PelloClient::app->Close();
    count.Release();
    up.Release();
  }
  AppFacade::ResetForTests();
  Pello::Event::clear();
  Counters(state, s);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int gzip : {0, 1})
    for (int size : {64, 4096}) b->Args({size, gzip});
  b->ArgNames({"body", "gzip"});
}

// The main thread's share alone: packets already on the bus, drained into Lua by
// one physics step.
void BM_DrainToLua(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Pello::Event::clear();
  AppFacade::ResetForTests();
  {
    engine::Engine engine;
    auto* host = engine.CreateSceneObject("GameManager");
    CountingScripts();
    host->AddComponent<clientPelloApp>();
    engine.Tick(0.02f);
    const std::size_t n = 65536;
    std::mt19937 rng(1);
    std::vector<Pello::ByteString> bodies;
    for (std::size_t i = 0; i < n; ++i) bodies.push_back(Pello::ByteString::Copy(Body(state.range(0), rng)));
    std::vector<Pello::EventArgs> batch;
    for (auto _ : state) {
      state.PauseTiming();
      batch.clear();
      for (std::size_t i = 0; i < n; ++i) batch.push_back(Pello::EventArgs::Of(std::int16_t{1}, static_cast<std::int32_t>(i), bodies[i]));
      Pello::Event::fireOutBatch("onEventBackFromServer", batch);
      state.ResumeTiming();
      engine.Tick(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * n);
  }
  AppFacade::ResetForTests();
  Pello::Event::clear();
}

// The baseline runs first, so each end-to-end row can give its ratio.
BENCHMARK(BM_RawRead)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackToLua)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrainToLua)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
