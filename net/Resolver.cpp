#include "net/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <stdexcept>

namespace net {
namespace {

std::vector<ResolvedAddress> Lookup(const std::string& host, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address, not one per socket type
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (rc != 0) throw std::runtime_error(rc == EAI_SYSTEM ? "system error while resolving " + host : gai_strerror(rc));
  std::vector<ResolvedAddress> out;
  for (addrinfo* a = list; a; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr, text, sizeof text);
      out.push_back({AddressFamily::IPv4, text});
    } else if (a->ai_family == AF_INET6) {
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr, text, sizeof text);
      out.push_back({AddressFamily::IPv6, text});
    }
  }
  freeaddrinfo(list);
  return out;
}

}  // namespace

std::vector<ResolvedAddress> SystemResolver::GetHostAddresses(const std::string& host) { return Lookup(host, 0); }

std::vector<ResolvedAddress> SystemResolver::GetHostEntry(const std::string& host) {
  return Lookup(host, AI_CANONNAME);
}

}  // namespace net
