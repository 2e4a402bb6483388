// Received packets into a Lua handler, side by side in one program and one round:
//   host       a loopback game-server peer streams packets to the client; the
//              socket host drains the bus on each physics step and calls
//              Event.Brocast in LuaJIT
//   lua_client a pure-Lua client on LuaSocket against the same sender: receives
//              1 MiB at a time, cuts the frames in Lua and calls a Lua handler
//              per packet
//   framing    the same bytes read with read() and cut in C, no Lua: the
//              machine's limit
//   host_c_handler  the host's socket path and bus with a C++ handler in place
//              of the scripts: what the receive side alone reaches
// Every handler reads the payload's first and last byte, so no side can skip
// making the payload. Each round measures the four for the same time and gives
// packets per second and the host's ratios; run with repetitions for ranges.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/NetStream.h"
#include "core/ManagerName.h"
#include "framework/LuaBindings.h"
#include "framework/scripthost/LuaManager.h"
#include "framework/startup/AppFacade.h"
#include "net/Event.h"
#include "net/LuaBindings.h"
#include "net/PacketReassembler.h"
#include "net/PelloClient.h"
#include "net/clientPelloApp.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/NativeModules.h"

using namespace std::chrono_literals;

namespace {

using namespace benchnet;
using Clock = std::chrono::steady_clock;

constexpr auto kSpan = 500ms;  // each side's measuring time per round

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// --- framing in C ------------------------------------------------------------------

double FramingRate(const Stream& s) {
  Feeder feeder(s);
  int fd = ConnectLoopback(feeder.port());
  if (fd < 0) return 0;
  std::vector<std::uint8_t> buffer(1 << 20);
  std::size_t have = 0, packets = 0, touched = 0;
  auto start = Clock::now();
  while (Seconds(start) < std::chrono::duration<double>(kSpan).count()) {
    ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
    std::size_t at = 0;
    while (have - at >= net::kReceiveHeaderSize) {
      const std::uint8_t* p = buffer.data() + at;
      std::size_t length = (std::size_t{p[0]} << 24) | (std::size_t{p[1]} << 16) | (std::size_t{p[2]} << 8) | p[3];
      if (have - at - net::kReceiveHeaderSize < length) break;
      std::span<const std::uint8_t> body(p + net::kReceiveHeaderSize, length);
      std::size_t delivered = net::DeliveredLength(body);
      if (delivered) touched += body[0] + body[delivered - 1];
      ++packets;
      at += net::kReceiveHeaderSize + length;
    }
    std::memmove(buffer.data(), buffer.data() + at, have - at);
    have -= at;
  }
  double rate = static_cast<double>(packets) / Seconds(start);
  benchmark::DoNotOptimize(touched);
  feeder.Stop();
  ::close(fd);
  return rate;
}

// --- the pure-Lua client ---------------------------------------------------------

constexpr std::string_view kLuaClient = R"(
  local socket = require("socket.core")
  local byte, sub = string.byte, string.sub
  local packets, touched = 0, 0
  local function handler(eventType, netCall, payload)
    packets = packets + 1
    if #payload > 0 then touched = touched + byte(payload, 1) + byte(payload, -1) end
  end
  function Run(port, seconds)
    local c = assert(socket.tcp())
    assert(c:connect("127.0.0.1", port))
    c:setoption("tcp-nodelay", true)
    local rest = ""
    local start = socket.gettime()
    while socket.gettime() - start < seconds do
      local data, err, partial = c:receive(1048576)
      data = data or partial
      if not data or #data == 0 then error(err) end
      local buf = rest .. data
      local pos, n = 1, #buf
      while n - pos + 1 >= 12 do
        local b1, b2, b3, b4, _, _, e1, e2, c1, c2, c3, c4 = byte(buf, pos, pos + 11)
        local len = ((b1 * 256 + b2) * 256 + b3) * 256 + b4
        if n - pos + 1 - 12 < len then break end
        local ev = e1 * 256 + e2
        if ev >= 32768 then ev = ev - 65536 end
        local call = ((c1 * 256 + c2) * 256 + c3) * 256 + c4
        if call >= 2147483648 then call = call - 4294967296 end
        local last = pos + 11 + len
        while last > pos + 11 and byte(buf, last) == 0 do last = last - 1 end
        handler(ev, call, sub(buf, pos + 12, last))
        pos = pos + 12 + len
      end
      rest = sub(buf, pos)
    end
    c:close()
    return packets / (socket.gettime() - start), touched
  end
)";

double LuaClientRate(const Stream& s) {
  Feeder feeder(s);
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "preload");
  lua_pushcfunction(L, lua::native::Opener("socket.core"));
  lua_setfield(L, -2, "socket.core");
  lua_pop(L, 2);
  double rate = 0;
  if (luaL_loadbuffer(L, kLuaClient.data(), kLuaClient.size(), "=luaclient") || lua_pcall(L, 0, 0, 0)) {
    engine::Log::Error(lua_tostring(L, -1));
  } else {
    lua_getglobal(L, "Run");
    lua_pushinteger(L, feeder.port());
    lua_pushnumber(L, std::chrono::duration<double>(kSpan).count());
    if (lua_pcall(L, 2, 1, 0)) {
      engine::Log::Error(lua_tostring(L, -1));
    } else {
      rate = lua_tonumber(L, -1);
    }
  }
  lua_close(L);
  feeder.Stop();
  return rate;
}

// --- the host ----------------------------------------------------------------------

constexpr std::string_view kCounter = R"(
  local byte = string.byte
  local packets, touched, up = 0, 0, false
  Event = {}
  function Event.Brocast(name, eventid, netCall, payload)
    if name == "OnNetPacket" then
      packets = packets + 1
      if #payload > 0 then touched = touched + byte(payload, 1) + byte(payload, -1) end
    else
      up = eventid
    end
  end
  function Count() return packets end
  function Up() return up end
)";

double HostRate(const Stream& s) {
  Pello::Event::clear();
  AppFacade::ResetForTests();
  double rate = 0;
  {
    engine::Engine engine;
    auto* host = engine.CreateSceneObject("GameManager");
    auto* lua = AppFacade::Instance().AddManager<Tessaro::LuaManager>(Tessaro::ManagerName::Lua);
    lua->lua = std::make_unique<lua::State>();
    lua::BindEngine(*lua->lua);
    Tessaro::BindFramework(*lua->lua);
    Tessaro::BindNet(*lua->lua);
    lua->DoString(kCounter);
    auto count = *lua->GetFunction("Count");
    auto up = *lua->GetFunction("Up");
    host->AddComponent<clientPelloApp>();
    engine.Tick(0.02f);  // the first frame makes the client

    Feeder feeder(s);
    Pello::PelloClient::app->ConnectServer("127.0.0.1", feeder.port());
    auto deadline = Clock::now() + 5s;
    while (!up.Call<bool>() && Clock::now() < deadline) engine.Tick(0.02f);
    if (up.Call<bool>()) {
      double first = count.Call<double>();
      auto start = Clock::now();
      while (Seconds(start) < std::chrono::duration<double>(kSpan).count()) engine.Tick(0.02f);
      rate = (count.Call<double>() - first) / Seconds(start);
    }
    feeder.Stop();
    Pello::PelloClient::app->Close();
    count.Release();
    up.Release();
  }
  AppFacade::ResetForTests();
  Pello::Event::clear();
  return rate;
}

// --- the host's socket path with a C++ handler in place of the scripts ------------

class CountingHandler : public Pello::EventTarget, Pello::PacketHandler {
 public:
  std::size_t packets = 0, touched = 0;
  Pello::EventHandler ResolveEventOperation(std::string_view) override { return [](const Pello::EventArgs&) {}; }
  Pello::PacketHandler* ResolvePacketOperation(std::string_view) override { return this; }
  std::string EventTargetText() const override { return "CountingHandler"; }

 private:
  void OnPacket(std::int16_t, std::int32_t, std::span<const std::uint8_t> payload) override {
    ++packets;
    if (!payload.empty()) touched += payload.front() + payload.back();
  }
};

double HostWithoutLuaRate(const Stream& s) {
  Pello::Event::clear();
  double rate = 0;
  {
    CountingHandler handler;
    Pello::Event::registerOut("onEventBackFromServer", handler, "count");
    Pello::Event::registerOut("onConnectStatus", handler, "count");
    Pello::PelloClient client;
    Feeder feeder(s);
    client.ConnectServer("127.0.0.1", feeder.port());
    auto deadline = Clock::now() + 5s;
    while (!client.NetIsConnect() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    Pello::Event::processOutEvents();
    std::size_t first = handler.packets;
    auto start = Clock::now();
    while (Seconds(start) < std::chrono::duration<double>(kSpan).count()) Pello::Event::processOutEvents();
    rate = static_cast<double>(handler.packets - first) / Seconds(start);
    benchmark::DoNotOptimize(handler.touched);
    feeder.Stop();
    client.destroy();
  }
  Pello::Event::clear();
  return rate;
}

// --- one round ---------------------------------------------------------------------

void BM_PacketsIntoLua(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), false);
  double framing = 0, client = 0, hostRate = 0, hostC = 0;
  // BENCH_NET_SIDE=framing|lua_client|host_c_handler|host runs that side alone,
  // to profile it.
  const char* only = std::getenv("BENCH_NET_SIDE");
  auto runs = [only](std::string_view side) { return !only || side == only; };
  for (auto _ : state) {
    if (runs("framing")) framing = FramingRate(s);
    if (runs("lua_client")) client = LuaClientRate(s);
    if (runs("host_c_handler")) hostC = HostWithoutLuaRate(s);
    if (runs("host")) hostRate = HostRate(s);
  }
  if (!only && (hostRate == 0 || client == 0 || framing == 0)) state.SkipWithError("a side did not run");
  state.counters["host_Mpps"] = hostRate / 1e6;
  state.counters["lua_client_Mpps"] = client / 1e6;
  state.counters["framing_Mpps"] = framing / 1e6;
  state.counters["host_c_handler_Mpps"] = hostC / 1e6;
  state.counters["host_vs_client"] = client > 0 ? hostRate / client : 0;
  state.counters["host_vs_framing"] = framing > 0 ? hostRate / framing : 0;
}

BENCHMARK(BM_PacketsIntoLua)
    ->ArgName("body")
    ->Arg(64)
    ->Arg(4096)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
