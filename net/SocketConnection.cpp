#include "net/SocketConnection.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <exception>
#include <system_error>

namespace net {
namespace {

// Time-outs for blocking calls on the socket. Reads and writes here are
// asynchronous, so these never act as a deadline: an idle connection stays up.
void SetBlockingTimeouts(asio::ip::tcp::socket& socket) {
  timeval tv{1, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

std::string TimedOutText() { return std::make_error_code(std::errc::timed_out).message(); }

}  // namespace

SocketConnection::SocketConnection(asio::io_context& io, SocketListener& listener,
                                   std::chrono::milliseconds connectTimeout)
    : io_(io), listener_(listener), connectTimeout_(connectTimeout), socket_(io), resolver_(io), connectTimer_(io) {}

SocketConnection::~SocketConnection() = default;

void SocketConnection::Open() {
  socket_.open(asio::ip::tcp::v4());
  SetBlockingTimeouts(socket_);
  socket_.set_option(asio::ip::tcp::no_delay(true));
}

void SocketConnection::Start(std::string host, std::uint16_t port) {
  asio::post(io_, [self = shared_from_this(), host = std::move(host), port] {
    if (self->Closed()) return;
    self->connectTimer_.expires_after(self->connectTimeout_);
    self->connectTimer_.async_wait([self](const std::error_code& ec) {
      if (ec || self->Closed() || self->connected()) return;
      self->timedOut_ = true;
      std::error_code ignored;
      self->resolver_.cancel();
      self->socket_.close(ignored);
    });

    std::error_code ec;
    auto address = asio::ip::make_address_v4(host, ec);
    if (!ec) {
      auto one = std::make_shared<std::vector<asio::ip::tcp::endpoint>>();
      one->emplace_back(address, port);
      self->Connect(std::move(one), 0);
      return;
    }
    self->resolver_.async_resolve(
        asio::ip::tcp::v4(), host, std::to_string(port), asio::ip::resolver_base::flags(),
        [self](const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
          if (self->Closed()) return;
          if (self->timedOut_) return self->Fail(TimedOutText());
          if (error) return self->Fail(error.message());
          auto endpoints = std::make_shared<std::vector<asio::ip::tcp::endpoint>>();
          for (const auto& entry : results) endpoints->push_back(entry.endpoint());
          if (endpoints->empty()) return self->Fail(std::make_error_code(std::errc::host_unreachable).message());
          self->Connect(std::move(endpoints), 0);
        });
  });
}

void SocketConnection::Connect(std::shared_ptr<std::vector<asio::ip::tcp::endpoint>> endpoints,
                               std::size_t index) {
  socket_.async_connect((*endpoints)[index], [self = shared_from_this(), endpoints, index](const std::error_code& ec) {
    if (self->Closed()) return;
    if (self->timedOut_) return self->Fail(TimedOutText());
    if (!ec) return self->OnConnected();
    if (index + 1 >= endpoints->size()) return self->Fail(ec.message());
    // The next address of the name, on a fresh socket.
    std::error_code ignored;
    self->socket_.close(ignored);
    try {
      self->Open();
    } catch (const std::system_error& e) {
      return self->Fail(e.code().message());
    }
    self->Connect(endpoints, index + 1);
  });
}

void SocketConnection::OnConnected() {
  connectTimer_.cancel();
  connected_.store(true, std::memory_order_release);
  // The scripts hear of the connection before anything read from it.
  listener_.OnSocketConnected(*this);
  if (Closed()) return;
  ReadNext();
  WriteNext();
}

void SocketConnection::Fail(const std::string& error) {
  CloseOnThread();
  listener_.OnSocketConnectFailed(*this, error);
}

void SocketConnection::Disconnected(DisType type, const std::string& message) {
  CloseOnThread();
  listener_.OnSocketDisconnected(*this, type, message);
}

void SocketConnection::ReadNext() {
  socket_.async_read_some(asio::buffer(readBuffer_), [self = shared_from_this()](const std::error_code& ec,
                                                                                  std::size_t n) {
    if (self->Closed()) return;
    if (ec == asio::error::eof || (!ec && n < 1)) return self->Disconnected(DisType::Disconnect, "bytesRead < 1");
    if (ec) return self->Disconnected(DisType::Exception, ec.message());
    self->frames_.Append(std::span(self->readBuffer_.data(), n));
    try {
      while (auto body = self->frames_.NextBody()) {
        self->listener_.OnSocketMessage(*self, *body);
        if (self->Closed()) return;
      }
    } catch (const std::exception& e) {
      // Bodies after a bad one in the same read are lost with the connection.
      return self->Disconnected(DisType::Exception, e.what());
    }
    self->ReadNext();
  });
}

void SocketConnection::Send(std::vector<std::uint8_t> frame) {
  asio::post(io_, [self = shared_from_this(), frame = std::move(frame)]() mutable {
    if (self->Closed()) return;
    self->writes_.Push(std::move(frame));
    if (self->connected()) self->WriteNext();
  });
}

void SocketConnection::WriteNext() {
  const auto* buffers = writes_.NextWrite();
  if (!buffers) return;
  asio::async_write(socket_, *buffers, [self = shared_from_this()](const std::error_code& ec, std::size_t) {
    if (self->Closed()) return;
    if (ec) {
      self->CloseOnThread();
      self->listener_.OnSocketWriteFailed(*self, ec.message());
      return;
    }
    self->writes_.Written();
    self->WriteNext();
  });
}

void SocketConnection::Close() {
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  asio::post(io_, [self = shared_from_this()] { self->CloseOnThread(); });
}

void SocketConnection::CloseOnThread() {
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  std::error_code ignored;
  connectTimer_.cancel();
  resolver_.cancel();
  socket_.close(ignored);
}

}  // namespace net
