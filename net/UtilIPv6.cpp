/*
 * Answers which address family a host needs by passing it to net::IsIPv6 with a system resolver
 * made for the call.
 */
#include "net/UtilIPv6.h"

#include "net/IsIPv6.h"
#include "net/Resolver.h"

namespace Tessaro::Util {

bool IsIPv6(std::string& host, bool useDefaultCheckIpVersionType) {
  net::SystemResolver resolver;
  return net::IsIPv6(host, useDefaultCheckIpVersionType, resolver);
}

}  // namespace Tessaro::Util
