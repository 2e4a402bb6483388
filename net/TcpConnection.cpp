/*
 * Runs a TCP connection as a chain of asio completions: Start posts Begin, which resolves the
 * host, Connect tries the addresses in turn, and Up starts a read loop and a write loop.
 * Completions hold a shared pointer to the connection and test Closed() before going on, so a
 * closed connection lets its chain run out. Open comes before Start, as it fixes the address
 * family that names are resolved for. Whichever step fails first closes the connection and then
 * reports through its hook; the other loop finds it closed and stays silent.
 */
#include "net/TcpConnection.h"

#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <system_error>

#include "net/detail/FrameQueue.h"
#include "net/detail/IoThread.h"

namespace net {
namespace {

using Endpoints = std::shared_ptr<std::vector<asio::ip::tcp::endpoint>>;

// Time-outs for blocking calls on the socket. Reads and writes here are
// asynchronous, so these never act as a deadline: an idle connection stays up.
void SetBlockingTimeouts(asio::ip::tcp::socket& socket) {
  timeval tv{1, 0};
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

std::string TimedOutText() { return std::make_error_code(std::errc::timed_out).message(); }

}  // namespace

// Holds the context by reference, so the IoThread must outlive the connection.
struct TcpConnection::Io {
  explicit Io(asio::io_context& io) : context(io), socket(io), resolver(io), connectTimer(io), pauseTimer(io) {}

  asio::io_context& context;
  asio::ip::tcp::socket socket;
  asio::ip::tcp::resolver resolver;
  asio::steady_timer connectTimer;
  asio::steady_timer pauseTimer;
  FrameQueue writes;
};

// Static functions taking the shared pointer, so that each lambda can capture it and keep the
// connection alive until its completion has run.
struct TcpConnection::Steps {
  using Self = std::shared_ptr<TcpConnection>;

  static void Begin(const Self& self, const std::string& host, std::uint16_t port) {
    Io& io = *self->io_;
    // One timer spans resolving and the attempts on all addresses; it is not restarted for the
    // next address. With the default of 10000 ms, a name with three addresses still has 10 seconds
    // in total.
    io.connectTimer.expires_after(self->options_.connectTimeout);
    io.connectTimer.async_wait([self](const std::error_code& ec) {
      if (ec || self->Closed() || self->connected()) return;
      // Set before the cancel and the close: these end the pending step with an abort error, and
      // the flag lets that step report a time-out instead. The failure hook is called from there,
      // not from this handler.
      self->timedOut_ = true;
      std::error_code ignored;
      self->io_->resolver.cancel();
      self->io_->socket.close(ignored);
    });

    std::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    // A literal address skips the resolver and becomes a list of one, so a failed connect has no
    // next address to try.
    if (!ec) return Connect(self, std::make_shared<std::vector<asio::ip::tcp::endpoint>>(1, asio::ip::tcp::endpoint(address, port)), 0);
    io.resolver.async_resolve(
        self->ipv6_ ? asio::ip::tcp::v6() : asio::ip::tcp::v4(), host, std::to_string(port),
        asio::ip::resolver_base::flags(),
        [self](const std::error_code& error, asio::ip::tcp::resolver::results_type results) {
          if (self->Closed()) return;
          if (self->timedOut_) return Fail(self, TimedOutText());
          if (error) return Fail(self, error.message());
          auto endpoints = std::make_shared<std::vector<asio::ip::tcp::endpoint>>();
          for (const auto& entry : results) endpoints->push_back(entry.endpoint());
          // Connect indexes the list without a check, so an empty one has to stop here.
          if (endpoints->empty()) return Fail(self, std::make_error_code(std::errc::host_unreachable).message());
          Connect(self, std::move(endpoints), 0);
        });
  }

  // Tries endpoints[index] and moves on when it fails. With three addresses, failures at 0 and 1
  // lead to the next one; at index 2, 2 + 1 >= 3 ends the chain with the error of the last
  // address. The shared list stays alive through the captures.
  static void Connect(const Self& self, Endpoints endpoints, std::size_t index) {
    self->io_->socket.async_connect((*endpoints)[index], [self, endpoints, index](const std::error_code& ec) {
      if (self->Closed()) return;
      // Tested before ec, because a connect that succeeded just as the timer fired has already had
      // its socket closed.
      if (self->timedOut_) return Fail(self, TimedOutText());
      if (!ec) return Up(self);
      if (index + 1 >= endpoints->size()) return Fail(self, ec.message());
      // The next address of the name, on a fresh socket of the same family.
      std::error_code ignored;
      self->io_->socket.close(ignored);
      try {
        self->Open(self->ipv6_);
      } catch (const std::system_error& e) {
        // Open throws, but this runs inside a completion, where the failure has to reach the owner
        // through the hook.
        return Fail(self, e.code().message());
      }
      Connect(self, endpoints, index + 1);
    });
  }

  static void Up(const Self& self) {
    self->io_->connectTimer.cancel();
    std::error_code ignored;
    self->io_->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    // Set before OnUp, so the hook already sees connected() as true. Frames sent earlier were only
    // queued; the Write below lets them go.
    self->connected_.store(true, std::memory_order_release);
    // The owner hears of the connection before anything read from it.
    if (!self->OnUp() || self->Closed()) return self->CloseOnThread();
    Read(self);
    Write(self);
  }

  static void Fail(const Self& self, const std::string& error) {
    // Closing comes first, so the hook finds the connection closed and a late completion has no
    // effect.
    self->CloseOnThread();
    self->OnConnectFailed(error);
  }

  static void Read(const Self& self) {
    Io& io = *self->io_;
    if (self->ReadPaused()) {
      // While paused no read is outstanding; the timer calls Read again, which asks ReadPaused()
      // afresh. At the default 500 microseconds that is up to about 2000 looks a second.
      io.pauseTimer.expires_after(self->options_.readPausePoll);
      io.pauseTimer.async_wait([self](const std::error_code& ec) {
        if (ec || self->Closed()) return;
        Read(self);
      });
      return;
    }
    // The space is asked for anew before each read and has to stay valid until its completion, as
    // asio writes straight into it.
    auto space = self->ReadSpace();
    io.socket.async_read_some(asio::buffer(space.data(), space.size()),
                              [self](const std::error_code& ec, std::size_t n) {
                                if (self->Closed()) return;
                                if (ec == asio::error::eof || (!ec && n < 1)) return self->EndRead(true, "bytesRead < 1");
                                if (ec) return self->EndRead(false, ec.message());
                                self->OnRead(n);
                                // OnRead may have ended the connection, and a closed socket must
                                // not be given another read.
                                if (self->Closed()) return;
                                Read(self);
                              });
  }

  // Can be called at any time on the completion thread: NextWrite() gives nothing while a write is
  // outstanding. If frames A and B are queued they leave together; C, sent meanwhile, waits until
  // Written() and the call after it.
  static void Write(const Self& self) {
    const auto* buffers = self->io_->writes.NextWrite();
    if (!buffers) return;
    asio::async_write(self->io_->socket, *buffers, [self](const std::error_code& ec, std::size_t) {
      if (self->Closed()) return;
      if (ec) {
        self->CloseOnThread();
        self->OnWriteFailed(ec.message());
        return;
      }
      // Releases the frames just sent, which had to stay in the queue while asio read from them.
      // Without this call NextWrite() would keep answering none.
      self->io_->writes.Written();
      Write(self);
    });
  }
};

TcpConnection::TcpConnection(IoThread& io, TcpOptions options)
    : io_(std::make_unique<Io>(io.context())), options_(options) {}

TcpConnection::~TcpConnection() = default;

void TcpConnection::Open(bool ipv6) {
  ipv6_ = ipv6;
  io_->socket.open(ipv6 ? asio::ip::tcp::v6() : asio::ip::tcp::v4());
  SetBlockingTimeouts(io_->socket);
  io_->socket.set_option(asio::ip::tcp::no_delay(true));
}

// Needs a connection already owned by a shared_ptr, or shared_from_this() throws. A Close() that
// gets in before the posted work runs means that no connect is begun and no hook is called.
void TcpConnection::Start(std::string host, std::uint16_t port) {
  asio::post(io_->context, [self = shared_from_this(), host = std::move(host), port] {
    if (!self->Closed()) Steps::Begin(self, host, port);
  });
}

void TcpConnection::Send(std::vector<std::uint8_t> frame) {
  asio::post(io_->context, [self = shared_from_this(), frame = std::move(frame)]() mutable {
    if (self->Closed()) return;
    self->io_->writes.Push(std::move(frame));
    // Before the connection is up the frame just waits; Up makes the first Write.
    if (self->connected()) Steps::Write(self);
  });
}

void TcpConnection::Close() {
  // The flags change at once, so other threads and completions about to run see the close without
  // waiting for the posted part. The socket itself is left to the completion thread. No hook is
  // called for a close asked for here.
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  asio::post(io_->context, [self = shared_from_this()] { self->CloseOnThread(); });
}

void TcpConnection::EndRead(bool eof, const std::string& reason) {
  CloseOnThread();
  OnReadEnd(eof, reason);
}

// May run more than once, for instance after a failure and again from Close(). Cancelled
// operations still complete, and their handlers then stop at the Closed() test. closed_ is not
// reset, so a new attempt needs a new connection.
void TcpConnection::CloseOnThread() {
  closed_.store(true, std::memory_order_release);
  connected_.store(false, std::memory_order_release);
  std::error_code ignored;
  io_->connectTimer.cancel();
  io_->pauseTimer.cancel();
  io_->resolver.cancel();
  io_->socket.close(ignored);
}

}  // namespace net
