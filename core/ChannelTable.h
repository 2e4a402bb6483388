#pragma once
// The per-channel table: update, account, back-end, payment and upload addresses and
// the languages of a channel, as one pure function of the channel number, the host
// settings and the platform.

#include <string>
#include <string_view>

#include "core/EndpointHosts.h"
#include "platform/engine/core/Application.h"

namespace Tessaro {

struct ChannelSettings {
  int channel = 0;  // 0 to 44; anything else is taken as 0
  int pair = 0;     // 1 to 22, 0 for the "other" row
  std::string updateUrl;
  std::string accountServer;
  std::string accountBackServer;
  std::string paymentAddr;
  std::string uploadUrl;
  std::string_view supportLanguages;  // comma-separated
  std::string_view firstLanguage;
};

// Channel number from the SDK's publisher index: 1..22 are live channels (2k - 1),
// 1001..1022 their test twins (2(k - 1000)); anything else is 0.
int ChannelFromSdk(int currentChannel);

// The publisher index the SDK reports for a channel (the inverse of ChannelFromSdk):
// 0 for channel 0 and for anything outside 0 to 44.
int SdkIndexOfChannel(int channel);

// (channel + 1) / 2 for channels 1 to 44, else 0.
int PairOfChannel(int channel);

ChannelSettings ResolveChannel(int channel, const EndpointHosts& hosts, engine::RuntimePlatform platform);

}  // namespace Tessaro
