#pragma once
// One connection of the framework socket (IPv4): its socket, its own receive
// accumulator and its own write queue (one write outstanding at a time).
// Shared-owned: every completion holds the connection it was started for, so a
// connection that has been replaced or closed only sees its own completions,
// which then do nothing.
//
// Open/Start/Send/Close may be called from any thread; the socket is only
// touched on the completion thread after Start.

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/detail/FrameQueue.h"
#include "net/Protocal.h"
#include "net/SocketFrames.h"

namespace net {

class SocketConnection;

// What a connection reports, on the completion thread.
class SocketListener {
 public:
  virtual ~SocketListener() = default;
  // Connected; called before the first read is started.
  virtual void OnSocketConnected(SocketConnection& connection) = 0;
  virtual void OnSocketConnectFailed(SocketConnection& connection, const std::string& error) = 0;
  // One received body. An exception thrown here ends the connection as an
  // Exception with its text.
  virtual void OnSocketMessage(SocketConnection& connection, std::span<const std::uint8_t> body) = 0;
  // The stream ended (Disconnect) or a read failed (Exception). The connection is closed.
  virtual void OnSocketDisconnected(SocketConnection& connection, DisType type, const std::string& message) = 0;
  // A write failed. The connection is closed.
  virtual void OnSocketWriteFailed(SocketConnection& connection, const std::string& error) = 0;
};

class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
 public:
  static constexpr std::size_t kReadSize = 8192;

  SocketConnection(asio::io_context& io, SocketListener& listener, std::chrono::milliseconds connectTimeout);
  ~SocketConnection();

  bool connected() const { return connected_.load(std::memory_order_acquire); }

  // Opens the IPv4 socket with its options. Throws std::system_error.
  void Open();
  // Resolves (names) and connects, with the connect time-out.
  void Start(std::string host, std::uint16_t port);
  // Queues a whole frame.
  void Send(std::vector<std::uint8_t> frame);
  // Closes the socket in every state, connecting too; completions in flight end
  // without effect.
  void Close();

 private:
  void Connect(std::shared_ptr<std::vector<asio::ip::tcp::endpoint>> endpoints, std::size_t index);
  void OnConnected();
  void Fail(const std::string& error);
  void ReadNext();
  void Disconnected(DisType type, const std::string& message);
  void WriteNext();
  void CloseOnThread();
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

  asio::io_context& io_;
  SocketListener& listener_;
  std::chrono::milliseconds connectTimeout_;
  asio::ip::tcp::socket socket_;
  asio::ip::tcp::resolver resolver_;
  asio::steady_timer connectTimer_;
  bool timedOut_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};

  std::array<std::uint8_t, kReadSize> readBuffer_{};
  SocketFrameReader frames_;

  FrameQueue writes_;
};

}  // namespace net
