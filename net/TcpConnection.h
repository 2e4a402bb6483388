#pragma once
// One TCP connection and everything its clients share: the socket and its
// options, resolving a name, the connect with its time-out, the write queue (one
// gathered write outstanding, each frame whole) and close. What is read, and what
// it means, belongs to the derived connection: it gives the room for each read and
// is told what landed there.
//
// Shared-owned: every completion holds the connection it was started for, so a
// connection that has been replaced or closed only sees its own completions, which
// then do nothing. Open/Start/Send/Close may be called from any thread; the
// socket is only touched on the completion thread after Start, and the hooks
// below run there.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

class IoThread;

struct TcpOptions {
  // A connect (resolving included) that has not completed by then fails.
  std::chrono::milliseconds connectTimeout{10000};
  // How often a connection whose reading is paused looks again.
  std::chrono::microseconds readPausePoll{500};
};

class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
 public:
  virtual ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  bool connected() const { return connected_.load(std::memory_order_acquire); }

  // Opens the socket for the family. Throws std::system_error when it cannot.
  void Open(bool ipv6);
  // Resolves the name (an address is used as it is) and connects, each address of
  // the name in turn, within the connect time-out.
  void Start(std::string host, std::uint16_t port);
  // Queues a whole frame; it leaves once connected.
  void Send(std::vector<std::uint8_t> frame);
  // Closes the socket in every state (connecting too); completions still in
  // flight end without effect.
  void Close();

 protected:
  TcpConnection(IoThread& io, TcpOptions options);

  // Connected. Answer false when the connection is no longer wanted: it closes
  // without reading. Called before the first read is started.
  virtual bool OnUp() = 0;
  // The connect failed or timed out; the connection is closed.
  virtual void OnConnectFailed(const std::string& error) = 0;
  // Room for the next read (at least one byte).
  virtual std::span<std::uint8_t> ReadSpace() = 0;
  // `n` (at least one) bytes landed at the start of the last ReadSpace(). May end
  // the connection with EndRead.
  virtual void OnRead(std::size_t n) = 0;
  // The stream ended (`eof`, the reason "bytesRead < 1") or a read failed; the
  // connection is closed.
  virtual void OnReadEnd(bool eof, const std::string& reason) = 0;
  // A write failed; the connection is closed.
  virtual void OnWriteFailed(const std::string& error) = 0;
  // Whether reading should wait a while (what was read waits unconsumed): the
  // stream then waits in the socket and TCP holds the peer back.
  virtual bool ReadPaused() { return false; }

  // Ends the connection from a completion, reporting through OnReadEnd.
  void EndRead(bool eof, const std::string& reason);
  bool Closed() const { return closed_.load(std::memory_order_acquire); }

 private:
  struct Io;     // the socket layer's objects
  struct Steps;  // the completion chain

  void CloseOnThread();

  std::unique_ptr<Io> io_;
  TcpOptions options_;
  bool ipv6_ = false;
  bool timedOut_ = false;
  std::atomic<bool> connected_{false};
  std::atomic<bool> closed_{false};
};

}  // namespace net
