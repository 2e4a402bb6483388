#include "net/GameConnection.h"

namespace net {

GameConnection::GameConnection(IoThread& io, ConnectionListener& listener, ConnectionOptions options,
                               std::uint64_t generation, std::shared_ptr<PacketBatchPool> batches)
    : TcpConnection(io, TcpOptions{options.connectTimeout, options.backlogPoll}),
      listener_(listener),
      generation_(generation),
      reassembler_(options.maxBodyLength, options.readSize),
      batches_(std::move(batches)) {}

// The listener reports the connection before the first read is started, so the
// status always reaches the scripts ahead of the first packet.
bool GameConnection::OnUp() { return listener_.OnConnectionUp(*this); }

void GameConnection::OnConnectFailed(const std::string& error) { listener_.OnConnectFailed(*this, error); }

std::span<std::uint8_t> GameConnection::ReadSpace() { return reassembler_.WritableSpace(); }

void GameConnection::OnRead(std::size_t n) {
  if (!batch_) batch_ = batches_->Take();
  // Packets before a malformed frame are handed over ahead of the failure.
  auto error = reassembler_.Commit(n, *batch_);
  if (!batch_->empty()) listener_.OnPackets(*this, batch_);
  if (batch_) batch_->Clear();
  if (error) EndRead(false, error->message);
}

void GameConnection::OnReadEnd(bool, const std::string& reason) { listener_.OnReadFailed(*this, reason); }

void GameConnection::OnWriteFailed(const std::string& error) { listener_.OnWriteFailed(*this, error); }

bool GameConnection::ReadPaused() { return listener_.ReadBacklogged(*this); }

}  // namespace net
