// Receive-side throughput: the reassembler alone, a raw read() of the same bytes
// over loopback TCP, and loopback socket -> client -> drained bus (no Lua), for
// 64-byte and 4 KiB bodies, plain and gzipped.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/Event.h"
#include "net/PacketReassembler.h"
#include "net/PelloClient.h"
#include "platform/engine/Log.h"
#include "tools/gamepeer/GamePeer.h"

using namespace std::chrono_literals;

namespace {

constexpr std::size_t kStreamBytes = 8 << 20;

// Bodies of words from a small vocabulary: compressible like real payloads.
std::string Body(std::size_t size, std::mt19937& rng) {
  static const char* words[] = {"city ", "road ", "ship ", "gold ", "wood ", "stone ", "level ", "42 ", "7 "};
  std::string out;
  while (out.size() < size) out += words[rng() % 9];
  out.resize(size);
  out.back() = 'x';  // no trailing zero to strip
  return out;
}

struct Stream {
  std::string bytes;
  std::size_t packets = 0;
  std::size_t payloadBytes = 0;
};

Stream MakeStream(std::size_t bodySize, bool gzip) {
  std::mt19937 rng(1);
  Stream s;
  while (s.bytes.size() < kStreamBytes) {
    s.bytes += gamepeer::EncodePacket({1, static_cast<std::int32_t>(s.packets), Body(bodySize, rng), gzip});
    ++s.packets;
    s.payloadBytes += bodySize;
  }
  return s;
}

void Counters(benchmark::State& state, const Stream& s) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.packets));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.payloadBytes));
}

void BM_Reassembler(benchmark::State& state) {
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  net::PacketReassembler r;
  std::vector<net::Packet> packets;
  packets.reserve(1 << 16);
  const std::size_t chunk = 256 << 10;  // a typical loopback read
  for (auto _ : state) {
    for (std::size_t at = 0; at < s.bytes.size();) {
      auto space = r.WritableSpace();
      std::size_t n = std::min({chunk, space.size(), s.bytes.size() - at});
      std::memcpy(space.data(), s.bytes.data() + at, n);
      if (r.Commit(n, packets)) state.SkipWithError("malformed");
      at += n;
      benchmark::DoNotOptimize(packets.data());
      packets.clear();
    }
  }
  Counters(state, s);
}

// Writes the stream over and over to whoever connects, until told to stop.
class Feeder {
 public:
  explicit Feeder(const Stream& s) : peer_(gamepeer::PeerOptions{0, true, false, 600s}) {
    thread_ = std::thread([this, &s] {
      auto connection = peer_.Accept(10s);
      if (!connection) return;
      while (!stop_ && connection->Send(s.bytes)) {
      }
    });
  }
  ~Feeder() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return peer_.port4(); }
  void Stop() { stop_ = true; }

 private:
  gamepeer::GamePeer peer_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_RawRead(benchmark::State& state) {
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  Feeder feeder(s);
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(feeder.port());
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    state.SkipWithError("connect failed");
    return;
  }
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::size_t got = 0;
    while (got < s.bytes.size()) {
      ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), s.bytes.size() - got));
      if (n <= 0) {
        state.SkipWithError("read failed");
        break;
      }
      got += static_cast<std::size_t>(n);
    }
  }
  feeder.Stop();
  ::close(fd);
  Counters(state, s);
}

// Counts deliveries the way the socket host would see them, without Lua.
class CountingHost : public Pello::EventTarget {
 public:
  std::size_t packets = 0;
  std::size_t bytes = 0;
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
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!host.up && std::chrono::steady_clock::now() < deadline) Pello::Event::processOutEvents();
    if (!host.up) {
      state.SkipWithError("no connection");
    } else {
      for (auto _ : state) {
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
BENCHMARK(BM_RawRead)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackToBus)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
