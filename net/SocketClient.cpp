#include "net/SocketClient.h"

#include <stdexcept>

#include "core/AppConst.h"
#include "net/ByteBuffer.h"
#include "net/detail/IoThread.h"
#include "net/NetworkManager.h"
#include "net/SocketFrames.h"
#include "platform/engine/core/Log.h"

namespace {

// The buffer of a status item: the code, and for an Exception the reason.
std::shared_ptr<Tessaro::ByteBuffer> StatusBuffer(int code, std::string_view reason = {}) {
  auto buffer = std::make_shared<Tessaro::ByteBuffer>();
  buffer->WriteShort(static_cast<std::uint16_t>(code));
  if (code == Tessaro::Protocal::Exception) buffer->WriteString(reason.substr(0, net::kMaxSocketBody));
  return buffer;
}

void QueueException(std::string_view reason) {
  Tessaro::NetworkManager::AddEvent(Tessaro::Protocal::Exception, StatusBuffer(Tessaro::Protocal::Exception, reason));
}

}  // namespace

SocketClient::SocketClient() : SocketClient(SocketClientSettings{}) {}

SocketClient::SocketClient(SocketClientSettings settings)
    : settings_(settings), io_(std::make_unique<net::IoThread>()) {}

SocketClient::~SocketClient() {
  {
    std::lock_guard lock(mutex_);
    CloseLocked();
  }
  // No completion runs past this point; the connections they held go with the context.
  io_->Stop();
  io_.reset();
}

void SocketClient::OnRegister() {}

void SocketClient::OnRemove() { Close(); }

void SocketClient::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

void SocketClient::CloseLocked() {
  if (client_) client_->Close();
  client_.reset();
}

bool SocketClient::connected() const {
  std::lock_guard lock(mutex_);
  return client_ && client_->connected();
}

void SocketClient::SendConnect() { ConnectServer(Tessaro::AppConst::SocketAddress, Tessaro::AppConst::SocketPort); }

void SocketClient::ConnectServer(const std::string& host, int port) {
  std::lock_guard lock(mutex_);
  // The old connection goes first: its bytes must never reach the new one.
  CloseLocked();
  net::SocketListener& listener = *this;
  auto connection = std::make_shared<net::SocketConnection>(*io_, listener, settings_.connectTimeout);
  try {
    if (port < 0 || port > 65535) throw std::out_of_range("port " + std::to_string(port) + " is out of range");
    connection->Open();
    client_ = connection;
    connection->Start(host, static_cast<std::uint16_t>(port));
  } catch (const std::exception& e) {
    CloseLocked();
    engine::Log::Error(e.what());
    QueueException(e.what());
  }
}

void SocketClient::SendMessage(Tessaro::ByteBuffer& buffer) {
  SessionSend(buffer.View());
  buffer.Close();
}

void SocketClient::SessionSend(std::span<const std::uint8_t> bytes) {
  auto frame = net::EncodeSocketFrame(bytes);  // throws for an oversized body
  std::lock_guard lock(mutex_);
  if (client_ && client_->connected()) {
    client_->Send(std::move(frame));
  } else {
    QueueException("SessionSend: the socket is not connected");
  }
}

void SocketClient::OnSocketConnected(net::SocketConnection& connection) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return connection.Close();
  Tessaro::NetworkManager::AddEvent(Tessaro::Protocal::Connect, std::make_shared<Tessaro::ByteBuffer>());
}

void SocketClient::OnSocketConnectFailed(net::SocketConnection& connection, const std::string& error) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  client_.reset();
  engine::Log::Error(error);
  QueueException(error);
}

void SocketClient::OnSocketMessage(net::SocketConnection& connection, std::span<const std::uint8_t> body) {
  // A body shorter than its id throws here, which ends the connection as an Exception.
  auto buffer = std::make_shared<Tessaro::ByteBuffer>(body);
  int id = buffer->ReadShort();
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return connection.Close();
  Tessaro::NetworkManager::AddEvent(id, std::move(buffer));
}

void SocketClient::OnSocketDisconnected(net::SocketConnection& connection, DisType type, const std::string& message) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  OnDisconnected(type, message);
}

void SocketClient::OnDisconnected(DisType type, const std::string& message) {
  CloseLocked();
  int code = type == DisType::Exception ? Tessaro::Protocal::Exception : Tessaro::Protocal::Disconnect;
  Tessaro::NetworkManager::AddEvent(code, StatusBuffer(code, message));
  engine::Log::Error("Connection was closed by the server:>" + message + " Distype:>" + std::string(DisTypeName(type)));
}

void SocketClient::OnSocketWriteFailed(net::SocketConnection& connection, const std::string& error) {
  std::lock_guard lock(mutex_);
  if (client_.get() != &connection) return;
  client_.reset();
  engine::Log::Error("OnWrite--->>>" + error);
  QueueException(error);
}
