#include "net/SocketConnection.h"

#include <exception>

namespace net {

SocketConnection::SocketConnection(IoThread& io, SocketListener& listener, std::chrono::milliseconds connectTimeout)
    : TcpConnection(io, TcpOptions{connectTimeout, {}}), listener_(listener) {}

// The scripts hear of the connection before anything read from it; a listener
// that no longer wants it closes it.
bool SocketConnection::OnUp() {
  listener_.OnSocketConnected(*this);
  return true;
}

void SocketConnection::OnConnectFailed(const std::string& error) { listener_.OnSocketConnectFailed(*this, error); }

void SocketConnection::OnRead(std::size_t n) {
  frames_.Append(std::span(readBuffer_.data(), n));
  try {
    while (auto body = frames_.NextBody()) {
      listener_.OnSocketMessage(*this, *body);
      if (Closed()) return;
    }
  } catch (const std::exception& e) {
    // Bodies after a bad one in the same read are lost with the connection.
    EndRead(false, e.what());
  }
}

void SocketConnection::OnReadEnd(bool eof, const std::string& reason) {
  listener_.OnSocketDisconnected(*this, eof ? DisType::Disconnect : DisType::Exception, reason);
}

void SocketConnection::OnWriteFailed(const std::string& error) { listener_.OnSocketWriteFailed(*this, error); }

}  // namespace net
