/*
 * Turns a channel number into addresses and languages by picking one constant row and joining
 * schemes, hosts and paths into URLs. The two channels of a pair share a row: odd numbers are
 * live, even ones test, and that difference changes only the folder in the update address. Payment
 * addresses are worked out apart from the rows because they also depend on the platform. Nothing
 * here keeps state between calls.
 */
#include "core/ChannelTable.h"

#include <array>

namespace Tessaro {
namespace {

using enum HostSetting;

struct Address {
  HostSetting host;
  std::string_view path;  // follows the host directly; empty for the bare host
};

struct Row {
  HostSetting updateHost;
  std::string_view liveFolder;
  std::string_view testFolder;
  Address account;
  Address accountBack;
  Address upload;
  // Both language views point at string literals, so the copies handed out in ChannelSettings stay
  // valid after the call.
  std::string_view supported;
  std::string_view first;
};

constexpr std::string_view kSdk = "/backstage/sdk";
constexpr std::string_view kLocalTest = "/file/add/localTest.ashx";
constexpr std::string_view kFullList = "en,cn,arb,tw,tr,de,fr,es,ru";

// Index 0 is the "other" row; index n is pair n.
constexpr std::array<Row, 23> kRows{{
    {C5, "korv_tirm_test", "korv_tirm_test", {S8, kSdk}, {S1, ""}, {S1, kLocalTest}, kFullList, "cn"},
    {C1, "korv", "korv_test", {S8, kSdk}, {S1, ""}, {S2, kLocalTest}, "en", "en"},
    {C1, "korv", "korv_test", {S8, kSdk}, {S1, ""}, {S2, kLocalTest}, "cn", "cn"},
    {C1, "korv", "korv_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, "en,cn,tw", "en"},
    {C1, "korv", "korv_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, kFullList, "cn"},
    {C1, "korv", "korv_test", {S2, ""}, {S1, ""}, {S2, "/file/add/mirano.ashx"}, "cn,tw", "cn"},
    {C1, "korv", "korv_test", {S3, kSdk}, {S1, ""}, {S3, "/backstage/sdk/file/add/teska"}, "tw", "tw"},
    {C1, "korv", "korv_test", {S4, kSdk}, {S1, ""}, {S1, kLocalTest}, "cn", "cn"},
    {C2, "korv_dorivan_jp", "korv_dorivan_jp_test", {S5, kSdk}, {S5, kSdk}, {S11, "/backstage/sdk/file/add/dorivan"},
     "ja,cn", "ja"},
    {C3, "jhv_kwbd", "jhv_kwbd_test", {S6, kSdk}, {S6, kSdk}, {S6, "/backstage/sdk/file/add/kwbd"}, "cn,tw", "tw"},
    {C4, "jhv_korGoogle", "jhv_korGoogle_test", {S7, kSdk}, {S7, kSdk}, {S7, "/backstage/sdk/file/add/quillo"}, "kor",
     "kor"},
    {C4, "jhv_korOnestore", "jhv_korOnestore_test", {S7, kSdk}, {S7, kSdk}, {S7, "/backstage/sdk/file/add/serbane"},
     "kor", "kor"},
    {C5, "korv_new", "korv_new_test", {S8, kSdk}, {S1, ""}, {S1, kLocalTest}, "cn", "cn"},
    {C6, "korv", "korv_test", {S9, kSdk}, {S9, kSdk}, {S9, "/backstage/sdk/file/add/tamberlo"}, "en", "en"},
    {C7, "jhv_arb_test", "jhv_arb_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, "tw", "tw"},
    {C8, "jhv", "jhv_test", {S10, kSdk}, {S10, kSdk}, {S10, "/backstage/sdk/file/add/veska"}, "ru", "ru"},
    {C7, "jhv_arb_test", "jhv_arb_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, "tw", "tw"},
    {C7, "jhv_arb_test", "jhv_arb_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, "en", "en"},
    {C3, "jhv_kwbd", "jhv_kwbd_test", {S6, kSdk}, {S6, kSdk}, {S6, "/backstage/sdk/file/add/kwbd"}, "en", "en"},
    {C7, "jhv_arb_test", "jhv_arb_test", {S1, ""}, {S1, ""}, {S1, kLocalTest}, "en,tw,cn", "en"},
    {C5, "korv_tirm", "korv_tirm_test", {S8, kSdk}, {S8, kSdk}, {S8, "/backstage/sdk/file/add/tirm"}, "cn", "cn"},
    {C5, "korv_tirm2", "korv_tirm2_test", {S8, kSdk}, {S8, kSdk}, {S8, "/backstage/sdk/file/add/tirm"}, "cn", "cn"},
    {C3, "jhv_kwbd", "jhv_kwbd_test", {S6, kSdk}, {S6, kSdk}, {S6, "/backstage/sdk/file/add/kwbd"}, "en", "en"},
}};

// Indexed by the numeric value of HostSetting, so the order must follow the enum: C1 to C8 take
// the first eight entries and S1 to S11 the rest. S4, for example, is entry 11 and reads "http". A
// setting inserted in the middle of the enum needs its scheme inserted at the same place.
constexpr std::array<std::string_view, kHostSettingCount> kSchemes{
    "http",  "https", "http",  "https", "https", "http",  "http", "https", "https", "https",
    "https", "http",  "https", "http",  "https", "https", "http", "http",  "http",
};

std::string Url(const EndpointHosts& hosts, HostSetting host, std::string_view path) {
  std::string url(SchemeOf(host));
  url += "://";
  url += hosts[host];
  url += path;
  return url;
}

std::string Url(const EndpointHosts& hosts, const Address& address) { return Url(hosts, address.host, address.path); }

// Only pairs 3 and 5 have an address, and only on Android and iOS; the rest get an empty string.
// The test is on the pair, so channels 5 and 6 share one address.
std::string PaymentAddr(int pair, const EndpointHosts& hosts, engine::RuntimePlatform platform) {
  const bool android = platform == engine::RuntimePlatform::Android;
  const bool ios = platform == engine::RuntimePlatform::IPhonePlayer;
  if (pair == 3) {
    if (android) return Url(hosts, S1, "/pay/google/jhv_arb_googleplay.ashx");
    if (ios) return Url(hosts, S1, "/pay/appstore/jhv_arb_appstore.ashx");
  } else if (pair == 5) {
    if (android) return Url(hosts, S2, "/pay/google/jhv_cn_mirano_googleplay.ashx");
    if (ios) return Url(hosts, S2, "/pay/appstore/jhv_cn_mirano_appstore.ashx");
  }
  return {};
}

}  // namespace

std::string_view SchemeOf(HostSetting setting) { return kSchemes[static_cast<size_t>(setting)]; }

int ChannelFromSdk(int currentChannel) {
  // Live indexes land on odd channels and test indexes on even ones, so the two ranges fill 1 to
  // 44 without overlap: 22 gives 43 and 1022 gives 44.
  if (currentChannel >= 1 && currentChannel <= 22) return 2 * currentChannel - 1;
  if (currentChannel >= 1001 && currentChannel <= 1022) return 2 * (currentChannel - 1000);
  return 0;
}

int SdkIndexOfChannel(int channel) {
  if (channel < 1 || channel > 44) return 0;
  // Channel 43 goes back to 44 / 2 = 22, and channel 44 to 1000 + 22 = 1022.
  return channel % 2 == 1 ? (channel + 1) / 2 : 1000 + channel / 2;
}

// Integer division brings twins together: channel 5 gives 6 / 2 = 3 and channel 6 gives 7 / 2 = 3.
// The range test also keeps the result inside kRows, which ResolveChannel indexes without a check
// of its own.
int PairOfChannel(int channel) { return channel >= 1 && channel <= 44 ? (channel + 1) / 2 : 0; }

ChannelSettings ResolveChannel(int channel, const EndpointHosts& hosts, engine::RuntimePlatform platform) {
  ChannelSettings out;
  out.pair = PairOfChannel(channel);
  out.channel = out.pair == 0 ? 0 : channel;
  const Row& row = kRows[static_cast<size_t>(out.pair)];
  // Zero and out-of-range even numbers such as 46 are not test channels; the pair check sends them
  // to the live folder of row 0.
  const bool test = out.pair != 0 && channel % 2 == 0;
  // Channel 1 ends in "/korv/update" and channel 2 in "/korv_test/update", both on host C1.
  out.updateUrl = Url(hosts, row.updateHost, "/") + std::string(test ? row.testFolder : row.liveFolder) + "/update";
  out.accountServer = Url(hosts, row.account);
  out.accountBackServer = Url(hosts, row.accountBack);
  out.uploadUrl = Url(hosts, row.upload);
  out.paymentAddr = PaymentAddr(out.pair, hosts, platform);
  out.supportLanguages = row.supported;
  out.firstLanguage = row.first;
  return out;
}

}  // namespace Tessaro
