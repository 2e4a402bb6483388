#pragma once
// The endpoint host settings of a build: each names a host ("name" or "name:port");
// the scheme of each setting is fixed. The build's own values come from
// config/endpoints.ini (core/BuildEndpoints.h, generated at configure time).

#include <array>
#include <cstddef>
#include <string_view>

namespace Tessaro {

enum class HostSetting : int { C1, C2, C3, C4, C5, C6, C7, C8, S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11 };
inline constexpr size_t kHostSettingCount = 19;

struct EndpointHosts {
  std::array<std::string_view, kHostSettingCount> hosts;
  std::string_view webUrl;  // base address of the development web server, ends in '/'

  constexpr std::string_view operator[](HostSetting setting) const { return hosts[static_cast<size_t>(setting)]; }
};

// "http" or "https".
std::string_view SchemeOf(HostSetting setting);

}  // namespace Tessaro
