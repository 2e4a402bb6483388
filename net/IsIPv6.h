#pragma once
// The address-family decision made before connecting to the game server.
// Tessaro.Util.IsIPv6 (script-facing, in the framework's utilities) forwards here
// with the system resolver.

#include <string>

#include "net/Resolver.h"

namespace net {

// True when the connection must use IPv6. With `useDefaultCheckIpVersionType`
// the host's addresses are listed, otherwise its host entry; the first IPv4
// address found replaces `host` (as text) and answers false. Without one: true
// when addresses came back (with the flag) / always (without it). A resolver
// error is logged and answers false, `host` unchanged.
bool IsIPv6(std::string& host, bool useDefaultCheckIpVersionType, Resolver& resolver);

}  // namespace net
