#pragma once
// What the receive benchmarks share: a stream of server packets, a loopback peer
// that writes it over and over, and the raw read() of the same bytes.

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tools/gamepeer/GamePeer.h"

namespace benchnet {

inline constexpr std::size_t kStreamBytes = 8 << 20;

// Bodies of words from a small vocabulary: compressible like real payloads.
inline std::string Body(std::size_t size, std::mt19937& rng) {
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

inline Stream MakeStream(std::size_t bodySize, bool gzip) {
  std::mt19937 rng(1);
  Stream s;
  while (s.bytes.size() < kStreamBytes) {
    s.bytes += gamepeer::EncodePacket({1, static_cast<std::int32_t>(s.packets), Body(bodySize, rng), gzip});
    ++s.packets;
    s.payloadBytes += bodySize;
  }
  return s;
}

inline void Counters(benchmark::State& state, const Stream& s) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.packets));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.payloadBytes));
}

// Writes the stream over and over to whoever connects, until told to stop.
class Feeder {
 public:
  explicit Feeder(const Stream& s) : peer_(gamepeer::PeerOptions{0, true, false, std::chrono::seconds(600)}) {
    thread_ = std::thread([this, &s] {
      auto connection = peer_.Accept(std::chrono::seconds(10));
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

// A plain TCP socket connected to 127.0.0.1:port, or -1.
inline int ConnectLoopback(std::uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  ::close(fd);
  return -1;
}

// Reads one stream's worth of bytes with plain read(); false when the socket fails.
inline bool ReadOnce(int fd, const Stream& s, std::vector<char>& buffer) {
  for (std::size_t got = 0; got < s.bytes.size();) {
    ssize_t n = ::read(fd, buffer.data(), std::min(buffer.size(), s.bytes.size() - got));
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// The raw baseline: the stream read from a loopback socket with plain read() and no
// framing. Answers the payload bytes per second.
inline double RawRead(benchmark::State& state) {
  Stream s = MakeStream(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  Feeder feeder(s);
  int fd = ConnectLoopback(feeder.port());
  if (fd < 0) {
    state.SkipWithError("connect failed");
    return 0;
  }
  std::vector<char> buffer(1 << 20);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    if (!ReadOnce(fd, s, buffer)) {
      state.SkipWithError("read failed");
      break;
    }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  feeder.Stop();
  ::close(fd);
  Counters(state, s);
  return static_cast<double>(state.iterations() * s.payloadBytes) / seconds;
}

}  // namespace benchnet
