#pragma once
// A loopback game-server peer for tests and the demo. Listens on 127.0.0.1 and
// [::1] (a given port, or an ephemeral one) and accepts client connections. It
// has a bounded life: past it, accepts and reads fail at once, so nothing it runs
// can hang.

#include <chrono>
#include <cstdint>
#include <memory>

#include "tools/gamepeer/PeerConnection.h"

namespace gamepeer {

struct PeerOptions {
  std::uint16_t port = 0;  // 0: ephemeral (the same number for both families when free)
  bool ipv4 = true;
  bool ipv6 = true;
  std::chrono::milliseconds lifetime{60000};
};

class GamePeer {
 public:
  // Throws std::system_error when it cannot listen on a family it was asked for.
  explicit GamePeer(PeerOptions options = {});
  ~GamePeer();
  GamePeer(const GamePeer&) = delete;
  GamePeer& operator=(const GamePeer&) = delete;

  std::uint16_t port4() const { return port4_; }  // 0 when not listening on IPv4
  std::uint16_t port6() const { return port6_; }  // 0 when not listening on IPv6

  // The next client on either family, or nothing on time-out / end of life.
  std::unique_ptr<PeerConnection> Accept(std::chrono::milliseconds timeout);

  // Stops listening: later connects are refused.
  void StopListening();
  bool expired() const { return PeerConnection::Clock::now() >= endOfLife_; }
  PeerConnection::Clock::time_point endOfLife() const { return endOfLife_; }

 private:
  int fd4_ = -1;
  int fd6_ = -1;
  std::uint16_t port4_ = 0;
  std::uint16_t port6_ = 0;
  PeerConnection::Clock::time_point endOfLife_;
};

}  // namespace gamepeer
