#pragma once
// One connection of the framework socket (IPv4): the connection core with its
// own read buffer and receive accumulator. Each received body is handed to the
// listener as it is cut.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "net/Protocal.h"
#include "net/SocketFrames.h"
#include "net/TcpConnection.h"

namespace net {

class SocketConnection;

// What a connection reports, on the completion thread: a received body, the
// connection up (before the first read), and its ends.
class SocketListener {
 public:
  // An exception thrown here ends the connection as an Exception with its text.
  virtual void OnSocketMessage(SocketConnection& connection, std::span<const std::uint8_t> body) = 0;
  virtual void OnSocketConnected(SocketConnection& connection) = 0;
  // The connection is closed in each of these: the connect failed; the stream
  // ended (Disconnect) or a read failed (Exception); a write failed.
  virtual void OnSocketConnectFailed(SocketConnection& connection, const std::string& error) = 0;
  virtual void OnSocketDisconnected(SocketConnection& connection, DisType type, const std::string& message) = 0;
  virtual void OnSocketWriteFailed(SocketConnection& connection, const std::string& error) = 0;

  virtual ~SocketListener() = default;
};

class SocketConnection final : public TcpConnection {
 public:
  static constexpr std::size_t kReadSize = 8192;

  SocketConnection(IoThread& io, SocketListener& listener, std::chrono::milliseconds connectTimeout);

  // Opens the IPv4 socket with its options. Throws std::system_error.
  void Open() { TcpConnection::Open(false); }

 private:
  bool OnUp() override;
  void OnConnectFailed(const std::string& error) override;
  std::span<std::uint8_t> ReadSpace() override { return readBuffer_; }
  void OnRead(std::size_t n) override;
  void OnReadEnd(bool eof, const std::string& reason) override;
  void OnWriteFailed(const std::string& error) override;

  SocketListener& listener_;
  std::array<std::uint8_t, kReadSize> readBuffer_{};
  SocketFrameReader frames_;
};

}  // namespace net
