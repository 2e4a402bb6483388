#include "net/GameConnection.h"

#include <asio/connect.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <system_error>

namespace net {
namespace {

// Time-outs for blocking calls on the socket. The asynchronous reads and writes
// here never block, so these are no deadline: an idle connection stays up.
void SetBlockingTimeouts(asio::ip::tcp::socket& socket) {
  timeval tv{1, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

std::string TimedOutText() { return std::make_error_code(std::errc::timed_out).message(); }

}  // namespace

GameConnection::GameConnection(asio::io_context& io, ConnectionListener& listener, ConnectionOptions options,
                               std::uint64_t generation)
    : io_(io),
      listener_(listener),
      options_(options),
      generation_(generation),
      socket_(io),
      resolver_(io),
      connectTimer_(io),
      backlogTimer_(io),
      reassembler_(options.maxBodyLength, options.readSize) {}

GameConnection::~GameConnection() = default;

void GameConnection::Open(bool ipv6) {
  ipv6_ = ipv6;
  socket_.open(ipv6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4());
  SetBlockingTimeouts(socket_);
  socket_.set_option(asio::ip::tcp::no_delay(true));
}

void GameConnection::Start(std::string host, std::uint16_t port) {
  asio::post(io_, [self = shared_from_this(), host = std::move(host), port] {
    if (self->Closed()) return;
    self->connectTimer_.expires_after(self->options_.connectTimeout);
    self->connectTimer_.async_wait([self](const std::error_code& ec) {
      if (ec || self->Closed() || self->connected()) return;
      self->timedOut_ = true;
      std::error_code ignored;
      self->resolver_.cancel();
      self->socket_.close(ignored);
    });

    std::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (!ec) {
      self->Connect(asio::ip::tcp::endpoint(address, port));
      return;
    }
    self->resolver_.async_resolve(
        self->ipv6_ ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), host, std::to_string(port),
        asio::ip::resolver_base::flags(),
        [self](const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
          if (self->Closed()) return;
          if (self->timedOut_) return self->Fail(TimedOutText());
          if (error) return self->Fail(error.message());
          auto endpoints = std::make_shared<std::vector<asio::ip::tcp::endpoint>>();
          for (const auto& entry : results) endpoints->push_back(entry.endpoint());
          if (endpoints->empty()) return self->Fail(std::make_error_code(std::errc::host_unreachable).message());
          self->ConnectNext(std::move(endpoints), 0);
        });
  });
}

void GameConnection::Connect(const asio::ip::tcp::endpoint& endpoint) {
  socket_.async_connect(endpoint, [self = shared_from_this()](const std::error_code& ec) {
    if (self->Closed()) return;
    if (self->timedOut_) return self->Fail(TimedOutText());
    if (ec) return self->Fail(ec.message());
    self->OnConnected();
  });
}

void GameConnection::ConnectNext(std::shared_ptr<std::vector<asio::ip::tcp::endpoint>> endpoints,
                                 std::size_t index) {
  socket_.async_connect((*endpoints)[index], [self = shared_from_this(), endpoints, index](const std::error_code& ec) {
    if (self->Closed()) return;
    if (self->timedOut_) return self->Fail(TimedOutText());
    if (!ec) return self->OnConnected();
    if (index + 1 >= endpoints->size()) return self->Fail(ec.message());
    // Next address of the name, on a fresh socket of the same family.
    std::error_code ignored;
    self->socket_.close(ignored);
    try {
      self->Open(self->ipv6_);
    } catch (const std::system_error& e) {
      return self->Fail(e.code().message());
    }
    self->ConnectNext(endpoints, index + 1);
  });
}

void GameConnection::OnConnected() {
  connectTimer_.cancel();
  std::error_code ignored;
  socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
  connected_.store(true, std::memory_order_release);
  // The listener reports the connection before the first read is started, so the
  // status always reaches the scripts ahead of the first packet.
  if (!listener_.OnConnectionUp(*this)) {
    CloseOnThread();
    return;
  }
  ReadNext();
  WriteNext();
}

void GameConnection::Fail(const std::string& error) {
  CloseOnThread();
  listener_.OnConnectFailed(*this, error);
}

void GameConnection::ReadNext() {
  if (listener_.ReadBacklogged(*this)) {
    backlogTimer_.expires_after(options_.backlogPoll);
    backlogTimer_.async_wait([self = shared_from_this()](const std::error_code& ec) {
      if (ec || self->Closed()) return;
      self->ReadNext();
    });
    return;
  }
  auto space = reassembler_.WritableSpace();
  socket_.async_read_some(
      asio::buffer(space.data(), space.size()), [self = shared_from_this()](const std::error_code& ec, std::size_t n) {
        if (self->Closed()) return;
        auto readFailed = [&](const std::string& reason) {
          self->CloseOnThread();
          self->listener_.OnReadFailed(*self, reason);
        };
        if (ec == asio::error::eof || (!ec && n < 1)) return readFailed("bytesRead < 1");
        if (ec) return readFailed(ec.message());
        auto error = self->reassembler_.Commit(n, self->packets_);
        if (!self->packets_.empty()) {
          self->listener_.OnPackets(*self, self->packets_);
          self->packets_.clear();
        }
        if (error) return readFailed(error->message);
        if (self->Closed()) return;
        self->ReadNext();
      });
}

void GameConnection::Send(std::vector<std::uint8_t> frame) {
  asio::post(io_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
    if (self->Closed()) return;
    self->writes_.Push(std::move(frame));
    if (self->connected()) self->WriteNext();
  });
}

void GameConnection::WriteNext() {
  const auto* buffers = writes_.NextWrite();
  if (!buffers) return;
  asio::async_write(socket_, *buffers, [self = shared_from_this()](const std::error_code& ec, std::size_t) {
    if (self->Closed()) return;
    if (ec) {
      self->CloseOnThread();
      self->listener_.OnWriteFailed(*self, ec.message());
      return;
    }
    self->writes_.Written();
    self->WriteNext();
  });
}

void GameConnection::Close() {
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  asio::post(io_, [self = shared_from_this()] { self->CloseOnThread(); });
}

void GameConnection::CloseOnThread() {
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  std::error_code ignored;
  connectTimer_.cancel();
  backlogTimer_.cancel();
  resolver_.cancel();
  socket_.close(ignored);
}

}  // namespace net
