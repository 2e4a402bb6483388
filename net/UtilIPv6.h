#pragma once
// The address-family check of the game-server connection, among the host's
// static helpers (script-facing as Tessaro.Util.IsIPv6).

#include <string>

namespace Tessaro::Util {

// True when the connection to `host` must use IPv6. The first IPv4 address found
// replaces `host` (as text). Resolves with the system resolver; blocking.
bool IsIPv6(std::string& host, bool useDefaultCheckIpVersionType = true);

}  // namespace Tessaro::Util
