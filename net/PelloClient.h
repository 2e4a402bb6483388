#pragma once
// The one connection from the game to its game server, driven by the scripts.
// Sends write a 20-byte header and the body; received packets and connection
// changes reach the scripts only as outbound bus events, fired on the socket
// thread and drained on the main thread by the socket host:
//   "onConnectStatus"       (bool)
//   "onEventBackFromServer" (event type, net call, byte string)
//
// Script calls run on the main thread; completions on one socket thread owned by
// the client. Each connect makes a new connection object; completions of an
// earlier one do nothing.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "net/ByteString.h"
#include "net/EventTarget.h"
#include "net/GameConnection.h"
#include "net/PacketReassembler.h"
#include "net/Resolver.h"

namespace net {
class IoThread;
}

namespace Pello {

struct PelloClientSettings {
  // Largest body accepted from the server, declared or inflated; a larger one
  // ends the connection.
  std::size_t maxBodyLength = net::kDefaultMaxBodyLength;
  // A connect that has not completed by then fails.
  std::chrono::milliseconds connectTimeout{10000};
  // Used by the address-family check; the system resolver when empty.
  std::shared_ptr<net::Resolver> resolver;
  // Reading pauses while this many deliveries wait on the bus (the scripts are
  // behind, or the bus is paused); nothing is lost, the server waits.
  std::size_t maxPendingEvents = 65536;
  // ... or while their payloads reach this many bytes.
  std::size_t maxPendingBytes = std::size_t{64} << 20;
  // Slow-reply diagnostic (replies later than a second are logged).
  bool printLog = false;
};

class PelloClient : public EventTarget,
                    public std::enable_shared_from_this<PelloClient>,
                    private net::ConnectionListener {
 public:
  static constexpr int MAX_READ = 1048576;
  static constexpr int packageHeadSize = 12;

  // The single instance: set by the constructor, cleared by destroy (and the
  // destructor). Main thread only. The socket host and the scripts hold their
  // clients shared, so the scripts can be handed `app`.
  static PelloClient* app;

  // Throws std::runtime_error "Only one instance of PelloClient!" when `app` is set.
  PelloClient();
  explicit PelloClient(PelloClientSettings settings);
  ~PelloClient() override;

  void ConnectServer(std::string host, int port, bool useDefaultCheckIpVersionType = true);

  // Each answers -1 without a connected client, else the call id the frame
  // carries (0 for the event -1). The body is exactly the byte string's length.
  int SendClientCall(int eventCode, const ByteString& bytes);
  int SendClientCallWithZip(int eventCode, const ByteString& bytes);
  int SendClienCallByString(int eventCode, std::string_view text);
  int SendClientParamCall(int eventCode, std::string_view text);

  bool NetIsConnect() const;
  void Close();
  void OnDisconnected(std::string_view reason);

  virtual void installEvents();
  virtual void initPelloClient();
  virtual void destroy();
  // Drops every undelivered bus event (both directions) and closes.
  virtual void reset();
  void OnRegister();
  void OnRemove();

  // EventTarget
  EventHandler ResolveEventOperation(std::string_view operation) override;
  std::string EventTargetText() const override { return "Pello.PelloClient"; }

 private:
  int WriteMessage(int eventCode, std::span<const std::uint8_t> body, bool zip);
  std::shared_ptr<net::GameConnection> Current() const;
  // Fires "onConnectStatus" for the connect `generation`; at most one false each.
  void ConnectStatus(std::uint64_t generation, bool success);
  void ConnectStatusLocked(std::uint64_t generation, bool success);

  // ConnectionListener (socket thread)
  bool OnConnectionUp(net::GameConnection& connection) override;
  void OnConnectFailed(net::GameConnection& connection, const std::string& error) override;
  void OnPackets(net::GameConnection& connection, net::PacketBatchPtr& packets) override;
  void OnReadFailed(net::GameConnection& connection, const std::string& reason) override;
  void OnWriteFailed(net::GameConnection& connection, const std::string& error) override;
  bool ReadBacklogged(net::GameConnection& connection) override;

  void RecordSend(int callId);
  void CheckReply(std::int16_t eventType, std::int32_t netCall);

  PelloClientSettings settings_;
  std::unique_ptr<net::IoThread> io_;

  // Guards client_, generation_ and hasDisConect_. Socket-thread fires happen
  // under it, so nothing of a replaced connection is fired once ConnectServer
  // or Close has returned.
  mutable std::mutex mutex_;
  std::shared_ptr<net::GameConnection> client_;
  std::uint64_t generation_ = 0;
  bool hasDisConect_ = false;

  std::atomic<std::uint32_t> callID_{1};
  // Storage for received packets, reused read after read.
  std::shared_ptr<net::PacketBatchPool> batches_ = net::PacketBatchPool::Create();

  std::mutex logMutex_;
  std::unique_ptr<std::map<int, std::int64_t>> logDic_;
};

}  // namespace Pello
