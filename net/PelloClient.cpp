/*
 * Runs one game connection at a time and turns its callbacks into events for the scripts.
 * ConnectServer closes the old connection, raises the generation and starts a new one; sends are
 * framed in WriteMessage, and received batches and status changes leave through Event. mutex_
 * guards client_, generation_ and hasDisConect_, and callbacks from a connection that is no longer
 * client_ are ignored. logMutex_ guards the optional table of send times that measures slow
 * replies.
 */
#include "net/PelloClient.h"

#include <chrono>
#include <stdexcept>

#include "net/Dbg.h"
#include "net/Event.h"
#include "net/Gzip.h"
#include "net/detail/IoThread.h"
#include "net/IsIPv6.h"
#include "net/SendFrame.h"
#include "platform/engine/core/Log.h"

namespace Pello {
namespace {

std::int64_t UtcMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

PelloClient* PelloClient::app = nullptr;

PelloClient::PelloClient() : PelloClient(PelloClientSettings{}) {}

PelloClient::PelloClient(PelloClientSettings settings) : settings_(std::move(settings)) {
  if (app) throw std::runtime_error("Only one instance of PelloClient!");
  // With a default filled in here, ConnectServer can dereference the resolver unchecked.
  if (!settings_.resolver) settings_.resolver = std::make_shared<net::SystemResolver>();
  io_ = std::make_unique<net::IoThread>();
  app = this;
  // The table exists only when printLog is set; a null logDic_ is how the timing code knows it is
  // off.
  if (settings_.printLog) logDic_ = std::make_unique<std::map<int, std::int64_t>>();
  engine::Log::Info("clientapp::start()");
  installEvents();
  initPelloClient();
}

// client_ is cleared before the I/O thread stops, so a callback arriving in between finds no match
// and returns. Those callbacks take mutex_, so the lock is released before Stop().
PelloClient::~PelloClient() {
  {
    std::lock_guard lock(mutex_);
    if (client_) client_->Close();
    client_.reset();
  }
  // Completions never run past this point; the connections they held go with
  // the context.
  io_->Stop();
  io_.reset();
  if (app == this) app = nullptr;
}

void PelloClient::installEvents() { Event::registerIn("SendClientCall", *this, "SendClientCall"); }

void PelloClient::initPelloClient() { OnRegister(); }

// Each connection brings its own receive accumulator, so there is nothing to
// prepare or release here beyond the connection itself.
void PelloClient::OnRegister() {}

void PelloClient::OnRemove() { reset(); }

void PelloClient::destroy() {
  Dbg::WARNING_MSG("PelloClient::destroy()");
  OnRemove();
  Event::deregisterIn(*this);
  // Allows another client to be constructed while this object still exists. The destructor makes
  // the same comparison, so it leaves a newer client's pointer alone.
  if (app == this) app = nullptr;
}

void PelloClient::reset() {
  Event::clearFiredEvents();
  Close();
}

void PelloClient::Close() {
  std::lock_guard lock(mutex_);
  if (client_) client_->Close();
  client_.reset();
}

// Returns a shared copy, so the caller can go on using the connection after the lock is released,
// even if another thread resets client_ meanwhile.
std::shared_ptr<net::GameConnection> PelloClient::Current() const {
  std::lock_guard lock(mutex_);
  return client_;
}

bool PelloClient::NetIsConnect() const {
  auto connection = Current();
  return connection && connection->connected();
}

// Replaces the current connection with a new one; failures inside the try block are reported as a
// failed status, not thrown.
void PelloClient::ConnectServer(std::string host, int port, bool useDefaultCheckIpVersionType) {
  Close();
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    hasDisConect_ = false;
    // Statuses carry the generation they belong to. If this makes it 4, a late failure from
    // connection 3 no longer matches and is dropped.
    generation = ++generation_;
  }
  // Call ids restart at 1 for each connection, as 0 is what a message without a call id carries.
  callID_.store(1);
  {
    std::lock_guard lock(logMutex_);
    if (logDic_) logDic_->clear();
  }

  bool ipv6 = net::IsIPv6(host, useDefaultCheckIpVersionType, *settings_.resolver);
  net::ConnectionOptions options;
  options.maxBodyLength = settings_.maxBodyLength;
  options.readSize = MAX_READ;
  options.connectTimeout = settings_.connectTimeout;
  net::ConnectionListener& listener = *this;
  auto connection = std::make_shared<net::GameConnection>(*io_, listener, options, generation, batches_);
  try {
    // Checked before the cast below, where 65536 would wrap to port 0.
    if (port < 0 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " is out of range");
    connection->Open(ipv6);
    {
      std::lock_guard lock(mutex_);
      // Stored before Start, because the callbacks compare themselves with client_; a connection
      // reporting up before this assignment would be turned away as stale.
      client_ = connection;
    }
    connection->Start(std::move(host), static_cast<std::uint16_t>(port));
  } catch (const std::exception& e) {
    // reset() clears fired events, so the failed status is fired after it, not before.
    reset();
    ConnectStatus(generation, false);
    engine::Log::Warning(std::string("log:ConnectServer") + e.what());
  }
}

// Returns the call id used, 0 for the event without one, or -1 when nothing was attempted.
int PelloClient::SendClientCall(int eventCode, const ByteString& bytes) {
  if (!NetIsConnect()) return -1;
  if (!bytes.HasArray()) {  // nil from a script: nothing to send
    engine::Log::Error("SendClientCall: the byte string has no array; nothing is sent");
    return -1;
  }
  return WriteMessage(eventCode, bytes.bytes(), false);
}

int PelloClient::SendClientCallWithZip(int eventCode, const ByteString& bytes) {
  if (!NetIsConnect() || !bytes.HasArray()) return -1;
  auto gz = net::GzipCompress(bytes.bytes());
  return WriteMessage(eventCode, gz, true);
}

int PelloClient::SendClienCallByString(int eventCode, std::string_view text) {
  if (!NetIsConnect()) return -1;
  return WriteMessage(eventCode, BytesOf(text), false);
}

int PelloClient::SendClientParamCall(int eventCode, std::string_view text) {
  return SendClienCallByString(eventCode, text);
}

// Builds the frame, sends it and returns its call id. Callers have already checked the connection,
// but it may drop before the second check here, in which case a failed status is fired.
int PelloClient::WriteMessage(int eventCode, std::span<const std::uint8_t> body, bool zip) {
  net::SendHeader header;
  header.zip = zip;
  // Only the low 16 bits are kept: -1 becomes 0xFFFF, and 65537 becomes 1.
  header.event = static_cast<std::uint16_t>(eventCode & 0xFFFF);
  bool noCall = header.event == 0xFFFF;  // the event -1 carries no call id
  header.callId = noCall ? 0 : static_cast<std::int32_t>(callID_.fetch_add(1));
  header.timestamp = net::LocalWallClockMillis();
  auto frame = net::EncodeSendFrame(header, body);

  auto connection = Current();
  if (connection && connection->connected()) {
    connection->Send(std::move(frame));
  } else {
    std::lock_guard lock(mutex_);
    ConnectStatusLocked(generation_, false);
  }
  if (!noCall) RecordSend(header.callId);
  return header.callId;
}

void PelloClient::OnDisconnected(std::string_view reason) {
  engine::Log::Error("log:OnDisconnected:" + std::string(reason));
  // reset() locks mutex_ itself through Close, so the lock below is taken only afterwards.
  reset();
  std::lock_guard lock(mutex_);
  ConnectStatusLocked(generation_, false);
}

void PelloClient::ConnectStatus(std::uint64_t generation, bool success) {
  std::lock_guard lock(mutex_);
  ConnectStatusLocked(generation, success);
}

// The caller must hold mutex_. A generation reports failure at most once: if OnReadFailed has
// fired it, a following OnDisconnected adds nothing. ConnectServer re-arms the flag.
void PelloClient::ConnectStatusLocked(std::uint64_t generation, bool success) {
  if (generation != generation_) return;
  if (!success) {
    if (hasDisConect_) return;
    hasDisConect_ = true;
  }
  Event::fireOut("onConnectStatus", EventArgs::Of(success));
}

// Returns false when the connection has been replaced or closed in the meantime, and then no
// status is fired.
bool PelloClient::OnConnectionUp(net::GameConnection& connection) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return false;
  ConnectStatusLocked(connection.generation(), true);
  return true;
}

void PelloClient::OnConnectFailed(net::GameConnection& connection, const std::string& error) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  Dbg::WARNING_MSG("连接服务器失败! err: " + error);
  ConnectStatusLocked(connection.generation(), false);  // the client stays, not connected
}

// The batch is moved from only when accepted; for a stale connection it stays with the caller.
// Holding mutex_ through the hand-over means a concurrent Close happens either before the check or
// after the batch is queued.
void PelloClient::OnPackets(net::GameConnection& connection, net::PacketBatchPtr& packets) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  // Must precede the hand-over, which empties the pointer.
  if (logDic_)
    for (std::size_t i = 0; i < packets->size(); ++i) CheckReply((*packets)[i].eventType, (*packets)[i].netCall);
  // One hand-over per read, in the same queue as the status events, so a
  // connection-down reported later never overtakes these packets.
  Event::fireOutPackets("onEventBackFromServer", std::move(packets));
}

void PelloClient::OnReadFailed(net::GameConnection& connection, const std::string& reason) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  // Packets already fired stay queued for the scripts; the status follows them.
  engine::Log::Error("log:OnDisconnected:" + reason);
  // The connection is still read after client_ gives up its share, so the caller must keep it
  // alive throughout the call.
  client_.reset();
  ConnectStatusLocked(connection.generation(), false);
}

void PelloClient::OnWriteFailed(net::GameConnection& connection, const std::string& error) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  engine::Log::Warning("log:OnWrite--->>>" + error);
  client_.reset();
  ConnectStatusLocked(connection.generation(), false);
}

// Reaching either limit is enough, and both count the whole outgoing queue, not one connection's
// part of it.
bool PelloClient::ReadBacklogged(net::GameConnection&) {
  return Event::pendingCount(Event::Direction::Out) >= settings_.maxPendingEvents ||
         Event::pendingBytes(Event::Direction::Out) >= settings_.maxPendingBytes;
}

void PelloClient::RecordSend(int callId) {
  std::lock_guard lock(logMutex_);
  if (logDic_) (*logDic_)[callId] = UtcMillis();
}

// Requires logDic_ to exist, which OnPackets tests. It locks logMutex_ while OnPackets holds
// mutex_, so code holding logMutex_ must never wait for mutex_.
void PelloClient::CheckReply(std::int16_t eventType, std::int32_t netCall) {
  if (netCall < 0) return;
  std::lock_guard lock(logMutex_);
  auto it = logDic_->find(netCall);
  if (it == logDic_->end()) return;
  std::int64_t elapsed = UtcMillis() - it->second;
  // Exactly 1000 ms passes silently; 1001 is logged.
  if (elapsed > 1000) engine::Log::Errorf("事件{}耗时{}毫秒", eventType, elapsed);
  // Only the first reply to a call is timed. Calls never answered keep their entry until the next
  // ConnectServer.
  logDic_->erase(it);
}

// Maps an operation name to a handler on this client, or to an empty handler for an unknown name.
// The handlers refer to the client without owning it, so they must not run after it is destroyed.
EventHandler PelloClient::ResolveEventOperation(std::string_view operation) {
  if (operation == "SendClientCall") return BindOperation(this, &PelloClient::SendClientCall);
  if (operation == "SendClientCallWithZip") return BindOperation(this, &PelloClient::SendClientCallWithZip);
  if (operation == "SendClienCallByString" || operation == "SendClientParamCall")
    return [this](const EventArgs& args) {
      if (args.size() != 2) throw std::invalid_argument("parameter count mismatch: 2 expected");
      SendClienCallByString(args.Get<int>(0), args.Get<std::string>(1));
    };
  if (operation == "Close") return BindOperation(this, &PelloClient::Close);
  if (operation == "reset") return BindOperation(this, &PelloClient::reset);
  return {};
}

}  // namespace Pello
