/*
 * Opens up to two loopback listening sockets, one per address family, and hands out clients from
 * whichever has one waiting. The constructor turns the lifetime into a fixed end time, which caps
 * each Accept and is passed on to the connections it creates. A descriptor of -1 means the family
 * is not listened on; Accept skips it, and StopListening, which the destructor also runs, puts
 * both back to -1.
 */
#include "tools/gamepeer/GamePeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace gamepeer {
namespace {

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Binds a listening socket on the loopback address of the family; 0 on EADDRINUSE
// when `tolerateBusy` (the caller then falls back to an ephemeral port).
int Listen(bool ipv6, std::uint16_t port, std::uint16_t& boundPort, bool tolerateBusy) {
  int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowErrno("socket");
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc;
  if (ipv6) {
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    a.sin6_port = htons(port);
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  if (rc < 0) {
    // close may change errno, so the bind error is kept for the test below and put back for
    // ThrowErrno, which reads errno.
    int e = errno;
    ::close(fd);
    if (tolerateBusy && e == EADDRINUSE) return -1;
    errno = e;
    ThrowErrno("bind");
  }
  if (::listen(fd, 16) < 0) {
    ::close(fd);
    ThrowErrno("listen");
  }
  // For port 0 the kernel picks the number at bind, so the real one is read back from the socket.
  sockaddr_storage ss{};
  socklen_t len = sizeof ss;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
  boundPort = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                   : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
  return fd;
}

}  // namespace

GamePeer::GamePeer(PeerOptions options) : endOfLife_(PeerConnection::Clock::now() + options.lifetime) {
  if (options.ipv4) fd4_ = Listen(false, options.port, port4_, false);
  if (options.ipv6) {
    // With an ephemeral port, try to use the IPv4 number on IPv6 too.
    std::uint16_t wanted = options.port ? options.port : port4_;
    // If IPv4 got 40123 from port 0, 40123 is tried here, and a busy number gives -1, which leads
    // to the second call with port 0. A busy port the caller chose throws instead.
    fd6_ = Listen(true, wanted, port6_, options.port == 0 && wanted != 0);
    if (fd6_ < 0) fd6_ = Listen(true, 0, port6_, false);
  }
}

GamePeer::~GamePeer() { StopListening(); }

void GamePeer::StopListening() {
  if (fd4_ >= 0) ::close(fd4_);
  if (fd6_ >= 0) ::close(fd6_);
  fd4_ = fd6_ = -1;
}

std::unique_ptr<PeerConnection> GamePeer::Accept(std::chrono::milliseconds timeout) {
  auto deadline = std::min(PeerConnection::Clock::now() + timeout, endOfLife_);
  for (;;) {
    // Rounding up keeps a last 0.4 ms as 1, so the loop gives up only once the deadline has really
    // passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - PeerConnection::Clock::now()).count();
    if (left <= 0) return nullptr;
    pollfd fds[2];
    nfds_t n = 0;
    if (fd4_ >= 0) fds[n++] = {fd4_, POLLIN, 0};
    if (fd6_ >= 0) fds[n++] = {fd6_, POLLIN, 0};
    if (n == 0) return nullptr;
    int rc = ::poll(fds, n, static_cast<int>(std::min<long long>(left, 1000)));
    if (rc < 0 && errno != EINTR) return nullptr;
    for (nfds_t i = 0; rc > 0 && i < n; ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
      // When both families are ready, IPv4 is taken first and the other client stays queued for
      // the next call.
      if (fd >= 0) return std::make_unique<PeerConnection>(fd, endOfLife_);
    }
  }
}

}  // namespace gamepeer
