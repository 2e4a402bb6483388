#include "net/GameConnection.h"

namespace net {

GameConnection::GameConnection(IoThread& io, ConnectionListener& listener, ConnectionOptions options,
                               std::uint64_t generation)
    : TcpConnection(io, TcpOptions{options.connectTimeout, options.backlogPoll}),
      listener_(listener),
      generation_(generation),
      reassembler_(options.maxBodyLength, options.readSize) {}

// The listener reports the connection before the first read is started, so the
// status always reaches the scripts ahead of the first packet.
bool GameConnection::OnUp() { return listener_.OnConnectionUp(*this); }

void GameConnection::OnConnectFailed(const std::string& error) { listener_.OnConnectFailed(*this, error); }

std::span<std::uint8_t> GameConnection::ReadSpace() { return reassembler_.WritableSpace(); }

void GameConnection::OnRead(std::size_t n) {
  auto error = reassembler_.Commit(n, packets_);
  if (!packets_.empty()) {
    listener_.OnPackets(*this, packets_);
    packets_.clear();
  }
  if (error) EndRead(false, error->message);
}

void GameConnection::OnReadEnd(bool, const std::string& reason) { listener_.OnReadFailed(*this, reason); }

void GameConnection::OnWriteFailed(const std::string& error) { listener_.OnWriteFailed(*this, error); }

bool GameConnection::ReadPaused() { return listener_.ReadBacklogged(*this); }

}  // namespace net
