/*
 * Resolves the host and prefers IPv4: the first such address ends the search, even when IPv6
 * addresses come before it.
 */
#include "net/IsIPv6.h"

#include <exception>

#include "platform/engine/core/Log.h"

namespace net {

bool IsIPv6(std::string& host, bool useDefaultCheckIpVersionType, Resolver& resolver) {
  try {
    auto addresses = useDefaultCheckIpVersionType ? resolver.GetHostAddresses(host) : resolver.GetHostEntry(host);
    for (const auto& address : addresses) {
      if (address.family == AddressFamily::IPv4) {
        host = address.text;
        return false;
      }
    }
    return useDefaultCheckIpVersionType ? !addresses.empty() : true;
  } catch (const std::exception& e) {
    // The false returned after this does not mean that an IPv4 address was found.
    engine::Log::Errorf("[ socket network ] error , GetIPAddress error: {}", e.what());
    return false;
  }
}

}  // namespace net
