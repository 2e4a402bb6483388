// Receive-side throughput: the reassembler alone, a raw read() of the same bytes
// over loopback TCP, and loopback socket -> client -> drained bus (no Lua), for
// 64-byte and 4 KiB bodies, plain and gzipped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/NetStream.h"
#include "net/Event.h"
#include "net/PacketReassembler.h"
#include "net/PelloClient.h"
#include "platform/engine/core/Log.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;

namespace {

using namespace benchnet;

// Replays a prebuilt stream into one reassembler in pieces of at most 256 KiB. The stream is built
// before the loop, so its cost stays out of the timing, but the memcpy standing in for the socket
// read is timed.
void BM_Reassembler(benchmark::State& state) {
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  net::PacketReassembler r;
  std::vector<net::Packet> packets;
  packets.reserve(1 << 16);
  const std::size_t chunk = 256 << 10;  // a typical loopback read
  for (auto _ : state) {
    for (std::size_t at = 0; at < s.bytes.size();) {
      auto space = r.WritableSpace();
      // The writable space is asked for anew before each piece and may be smaller than the chunk,
      // so the copy takes the least of chunk, space and bytes left.
      std::size_t n = std::min({chunk, space.size(), s.bytes.size() - at});
      std::memcpy(space.data(), s.bytes.data() + at, n);
      if (r.Commit(n, packets)) state.SkipWithError("malformed");
      at += n;
      benchmark::DoNotOptimize(packets.data());
      // Clearing keeps the vector's capacity, so the 65,536 reserved slots are reused by the next
      // piece.
      packets.clear();
    }
  }
  Counters(state, s);
}

void BM_RawRead(benchmark::State& state) { RawRead(state); }

// Counts deliveries the way the socket host would see them, without Lua.
class CountingHost : public Pello::EventTarget {
 public:
  std::size_t packets = 0;
  std::size_t bytes = 0;
  // The handlers capture this host, so it has to outlive its registrations; BM_LoopbackToBus
  // clears the bus before the host goes out of scope.
  Pello::EventHandler ResolveEventOperation(std::string_view op) override {
    if (op == "onConnectStatus") return [this](const Pello::EventArgs& args) { up = args.Get<bool>(0); };
    return [this](const Pello::EventArgs& args) {
      ++packets;
      bytes += std::get<Pello::ByteString>(args[2]).length();
    };
  }
  std::string EventTargetText() const override { return "CountingHost"; }
  bool up = false;
};

void BM_LoopbackToBus(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  Pello::Event::clear();
  CountingHost host;
  Pello::Event::registerOut("onConnectStatus", host, "onConnectStatus");
  Pello::Event::registerOut("onEventBackFromServer", host, "onEventBackFromServer");
  Feeder feeder(s);
  {
    Pello::PelloClient client;
    client.ConnectServer("127.0.0.1", feeder.port());
    // The connection status reaches the host through the bus, so waiting for it means draining
    // events, for five seconds at most.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!host.up && std::chrono::steady_clock::now() < deadline) Pello::Event::processOutEvents();
    if (!host.up) {
      state.SkipWithError("no connection");
    } else {
      for (auto _ : state) {
        // One iteration is one stream's worth of packets counted from the current total. If a
        // 1,000-packet target is passed at 1,010, the next target is 2,010, so the surplus is not
        // credited twice.
        std::size_t target = host.packets + s.packets;
        while (host.packets < target) Pello::Event::processOutEvents();
      }
    }
    feeder.Stop();
    client.Close();
  }
  Pello::Event::clear();
  Counters(state, s);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int gzip : {0, 1})
    for (int size : {64, 4096}) b->Args({size, gzip});
  b->ArgNames({"body", "gzip"});
}

BENCHMARK(BM_Reassembler)->Apply(Args)->Unit(benchmark::kMillisecond);
// Wall time is used because the main thread's CPU time would leave out waiting on the socket.
BENCHMARK(BM_RawRead)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackToBus)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
