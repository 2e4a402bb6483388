#pragma once
// One connection to the game server: the connection core with its own receive
// reassembler. What it reads is cut into packets and handed to its listener as
// one batch per read; it pauses reading while the listener says the packets
// handed over wait in too large numbers.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "net/PacketBatch.h"
#include "net/PacketReassembler.h"
#include "net/TcpConnection.h"

namespace net {

class GameConnection;

// What a connection reports, on the completion thread.
class ConnectionListener {
 public:
  virtual ~ConnectionListener() = default;
  // Connected. Answer false when the connection is no longer wanted: it closes
  // without reading.
  virtual bool OnConnectionUp(GameConnection& connection) = 0;
  virtual void OnConnectFailed(GameConnection& connection, const std::string& error) = 0;
  // The packets cut from one read, in order; the listener may take the batch.
  virtual void OnPackets(GameConnection& connection, PacketBatchPtr& packets) = 0;
  // The stream ended, a read failed or a frame was malformed. The connection is closed.
  virtual void OnReadFailed(GameConnection& connection, const std::string& reason) = 0;
  virtual void OnWriteFailed(GameConnection& connection, const std::string& error) = 0;
  // Whether the packets handed over wait in such numbers that reading should
  // pause: the stream then waits in the socket, and the server is slowed by TCP
  // instead of memory growing without bound.
  virtual bool ReadBacklogged(GameConnection& connection) { return false; }
};

struct ConnectionOptions {
  std::size_t maxBodyLength = kDefaultMaxBodyLength;
  std::size_t readSize = kDefaultReadSize;
  std::chrono::milliseconds connectTimeout{10000};
  // How often a backlogged connection looks again.
  std::chrono::microseconds backlogPoll{500};
};

class GameConnection final : public TcpConnection {
 public:
  // Batches come from `batches`.
  GameConnection(IoThread& io, ConnectionListener& listener, ConnectionOptions options, std::uint64_t generation,
                 std::shared_ptr<PacketBatchPool> batches);

  std::uint64_t generation() const { return generation_; }

 private:
  bool OnUp() override;
  void OnConnectFailed(const std::string& error) override;
  std::span<std::uint8_t> ReadSpace() override;
  void OnRead(std::size_t n) override;
  void OnReadEnd(bool eof, const std::string& reason) override;
  void OnWriteFailed(const std::string& error) override;
  bool ReadPaused() override;

  ConnectionListener& listener_;
  std::uint64_t generation_;
  PacketReassembler reassembler_;
  std::shared_ptr<PacketBatchPool> batches_;
  PacketBatchPtr batch_;
};

}  // namespace net
