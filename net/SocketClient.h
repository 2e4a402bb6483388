#pragma once
// The framework's second TCP client (IPv4), for the scripts' own server
// dialogue: 16-bit little-endian length frames whose bodies begin with a 16-bit
// protocol id. Everything it hears reaches the scripts as a (protocol id, buffer)
// item on the network manager's queue:
//   Connect (101)     connected; an empty buffer
//   Disconnect (103)  the server closed the stream; a buffer holding the code
//   Exception (102)   a failed connect, read, write or unconnected send, or a
//                     malformed body; a buffer holding the code, then the reason
//                     as text
//   any other id      a received body, in read mode after the id
// Status buffers are in write mode: the scripts see them through ToBytes.
//
// Script calls run on the main thread; completions on one socket thread owned by
// the client. Each connect makes a new connection object and closes the old one;
// completions of an earlier connection do nothing.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "net/Protocal.h"
#include "net/SocketConnection.h"

namespace net {
class IoThread;
}

namespace Tessaro {
class ByteBuffer;
}

struct SocketClientSettings {
  // A connect that has not completed by then fails.
  std::chrono::milliseconds connectTimeout{10000};
};

class SocketClient : private net::SocketListener {
 public:
  static constexpr int MAX_READ = 8192;

  SocketClient();
  explicit SocketClient(SocketClientSettings settings);
  ~SocketClient() override;
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;

  // Each connection brings its own accumulator, so these only open and close.
  void OnRegister();
  void OnRemove();

  // Closes the connection in every state, connecting too.
  void Close();
  // Closes the current connection, then connects to host:port over IPv4.
  void ConnectServer(const std::string& host, int port);
  // ConnectServer(AppConst::SocketAddress, AppConst::SocketPort).
  void SendConnect();
  // SessionSend of the buffer's content, then closes the buffer. A body over
  // 65535 bytes throws std::length_error; nothing is sent and the buffer stays open.
  void SendMessage(Tessaro::ByteBuffer& buffer);
  // One frame of the bytes. Unconnected: an Exception item, nothing sent.
  void SessionSend(std::span<const std::uint8_t> bytes);

  bool connected() const;

 private:
  // SocketListener (socket thread)
  void OnSocketConnected(net::SocketConnection& connection) override;
  void OnSocketConnectFailed(net::SocketConnection& connection, const std::string& error) override;
  void OnSocketMessage(net::SocketConnection& connection, std::span<const std::uint8_t> body) override;
  void OnSocketDisconnected(net::SocketConnection& connection, DisType type, const std::string& message) override;
  void OnSocketWriteFailed(net::SocketConnection& connection, const std::string& error) override;

  // Caller holds mutex_.
  void OnDisconnected(DisType type, const std::string& message);
  void CloseLocked();

  SocketClientSettings settings_;
  std::unique_ptr<net::IoThread> io_;
  // Guards client_. Items of a connection are queued under it, so nothing of a
  // replaced connection is queued once ConnectServer or Close has returned.
  mutable std::mutex mutex_;
  std::shared_ptr<net::SocketConnection> client_;
};
