#pragma once
// One connection to the game server: its socket, its own receive reassembler and
// its own write queue (one write outstanding at a time). Shared-owned: every
// completion holds the connection it was started for, so a connection that has
// been replaced or closed can only see its own completions, which then do nothing.
//
// Thread use: Open/Start/Send/Close may be called from any thread; the socket is
// only touched on the completion thread after Start.

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/detail/FrameQueue.h"
#include "net/PacketReassembler.h"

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
  // Packets cut from one read, in order; the listener may move from them.
  virtual void OnPackets(GameConnection& connection, std::vector<Packet>& packets) = 0;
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

class GameConnection : public std::enable_shared_from_this<GameConnection> {
 public:
  GameConnection(asio::io_context& io, ConnectionListener& listener, ConnectionOptions options,
                 std::uint64_t generation);
  ~GameConnection();

  std::uint64_t generation() const { return generation_; }
  bool connected() const { return connected_.load(std::memory_order_acquire); }

  // Opens the socket for the family. Throws std::system_error when it cannot.
  void Open(bool ipv6);
  // Starts resolving (names) and connecting, with the connect time-out.
  void Start(std::string host, std::uint16_t port);
  // Queues a whole frame.
  void Send(std::vector<std::uint8_t> frame);
  // Closes the socket in every state (connecting too); completions still in
  // flight end without effect.
  void Close();

 private:
  void Connect(const asio::ip::tcp::endpoint& endpoint);
  void ConnectNext(std::shared_ptr<std::vector<asio::ip::tcp::endpoint>> endpoints, std::size_t index);
  void OnConnected();
  void Fail(const std::string& error);
  void ReadNext();
  void WriteNext();
  void CloseOnThread();
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

  asio::io_context& io_;
  ConnectionListener& listener_;
  ConnectionOptions options_;
  std::uint64_t generation_;
  asio::ip::tcp::socket socket_;
  asio::ip::tcp::resolver resolver_;
  asio::steady_timer connectTimer_;
  asio::steady_timer backlogTimer_;
  bool ipv6_ = false;
  bool timedOut_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};

  PacketReassembler reassembler_;
  std::vector<Packet> packets_;

  FrameQueue writes_;
};

}  // namespace net
