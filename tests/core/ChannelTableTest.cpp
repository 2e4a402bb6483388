/*
 * Checks which addresses and languages ResolveChannel gives for a channel, and how channels, pairs
 * and sdk indexes turn into each other. Channels come in twos: 2p - 1 and 2p share pair p and
 * differ in the update address at most, so kRows holds one row per pair and ExpectRow runs twice
 * on it. Channels outside 1 to 44 share a fallback row with pair 0. The payment address also
 * depends on the platform and has a test of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ChannelTable.h"

namespace {

using Tessaro::ChannelFromSdk;
using Tessaro::EndpointHosts;
using Tessaro::PairOfChannel;
using Tessaro::ResolveChannel;
using Tessaro::SdkIndexOfChannel;
using engine::RuntimePlatform;

// Host names of our own, so the expectations do not depend on the build's settings.
constexpr EndpointHosts kHosts{
    {"c1.test", "c2.test", "c3.test", "c4.test", "c5.test", "c6.test", "c7.test", "c8.test", "s1.test", "s2.test",
     "s3.test", "s4.test:8080", "s5.test", "s6.test", "s7.test", "s8.test", "s9.test", "s10.test", "s11.test"},
    "http://127.0.0.1:1/",
};

// Expected for pair 4 and for the fallback row. Lists are compared as text, so the order of the
// languages counts.
const std::string kFull = "en,cn,arb,tw,tr,de,fr,es,ru";

// What one pair is expected to give. The addresses are written out in full, so that a wrong
// scheme, host or path shows up in the comparison.
struct Row {
  int pair;
  // For the odd channel of the pair, 2 * pair - 1.
  std::string liveUpdate;
  // For the even channel, 2 * pair.
  std::string testUpdate;
  std::string account;
  std::string accountBack;
  std::string upload;
  std::string supported;
  // Not always the head of the supported list: pair 4 lists "en" first but starts in "cn", and
  // pair 9 has "cn,tw" and starts in "tw".
  std::string first;
};

// One row for each pair from 1 to 22, so channels 1 to 44 are covered. Pairs 14, 16, 17 and 19
// have the same address in both update columns, so their two channels give equal results. Pairs 9,
// 18 and 22 share all their addresses, and 18 and 22 differ in nothing but the number. The
// numbered host names show which entry of kHosts was picked.
const Row kRows[] = {
    {1, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s8.test/backstage/sdk",
     "https://s1.test", "https://s2.test/file/add/localTest.ashx", "en", "en"},
    {2, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s8.test/backstage/sdk",
     "https://s1.test", "https://s2.test/file/add/localTest.ashx", "cn", "cn"},
    {3, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s1.test", "https://s1.test",
     "https://s1.test/file/add/localTest.ashx", "en,cn,tw", "en"},
    {4, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s1.test", "https://s1.test",
     "https://s1.test/file/add/localTest.ashx", kFull, "cn"},
    {5, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s2.test", "https://s1.test",
     "https://s2.test/file/add/mirano.ashx", "cn,tw", "cn"},
    {6, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "https://s3.test/backstage/sdk",
     "https://s1.test", "https://s3.test/backstage/sdk/file/add/teska", "tw", "tw"},
    {7, "http://c1.test/korv/update", "http://c1.test/korv_test/update", "http://s4.test:8080/backstage/sdk",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "cn", "cn"},
    {8, "https://c2.test/korv_dorivan_jp/update", "https://c2.test/korv_dorivan_jp_test/update",
     "https://s5.test/backstage/sdk", "https://s5.test/backstage/sdk", "http://s11.test/backstage/sdk/file/add/dorivan",
     "ja,cn", "ja"},
    {9, "http://c3.test/jhv_kwbd/update", "http://c3.test/jhv_kwbd_test/update", "http://s6.test/backstage/sdk",
     "http://s6.test/backstage/sdk", "http://s6.test/backstage/sdk/file/add/kwbd", "cn,tw", "tw"},
    {10, "https://c4.test/jhv_korGoogle/update", "https://c4.test/jhv_korGoogle_test/update",
     "https://s7.test/backstage/sdk", "https://s7.test/backstage/sdk", "https://s7.test/backstage/sdk/file/add/quillo",
     "kor", "kor"},
    {11, "https://c4.test/jhv_korOnestore/update", "https://c4.test/jhv_korOnestore_test/update",
     "https://s7.test/backstage/sdk", "https://s7.test/backstage/sdk", "https://s7.test/backstage/sdk/file/add/serbane",
     "kor", "kor"},
    {12, "https://c5.test/korv_new/update", "https://c5.test/korv_new_test/update", "https://s8.test/backstage/sdk",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "cn", "cn"},
    {13, "http://c6.test/korv/update", "http://c6.test/korv_test/update", "http://s9.test/backstage/sdk",
     "http://s9.test/backstage/sdk", "http://s9.test/backstage/sdk/file/add/tamberlo", "en", "en"},
    {14, "http://c7.test/jhv_arb_test/update", "http://c7.test/jhv_arb_test/update", "https://s1.test",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "tw", "tw"},
    {15, "https://c8.test/jhv/update", "https://c8.test/jhv_test/update", "http://s10.test/backstage/sdk",
     "http://s10.test/backstage/sdk", "http://s10.test/backstage/sdk/file/add/veska", "ru", "ru"},
    {16, "http://c7.test/jhv_arb_test/update", "http://c7.test/jhv_arb_test/update", "https://s1.test",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "tw", "tw"},
    {17, "http://c7.test/jhv_arb_test/update", "http://c7.test/jhv_arb_test/update", "https://s1.test",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "en", "en"},
    {18, "http://c3.test/jhv_kwbd/update", "http://c3.test/jhv_kwbd_test/update", "http://s6.test/backstage/sdk",
     "http://s6.test/backstage/sdk", "http://s6.test/backstage/sdk/file/add/kwbd", "en", "en"},
    {19, "http://c7.test/jhv_arb_test/update", "http://c7.test/jhv_arb_test/update", "https://s1.test",
     "https://s1.test", "https://s1.test/file/add/localTest.ashx", "en,tw,cn", "en"},
    {20, "https://c5.test/korv_tirm/update", "https://c5.test/korv_tirm_test/update", "https://s8.test/backstage/sdk",
     "https://s8.test/backstage/sdk", "https://s8.test/backstage/sdk/file/add/tirm", "cn", "cn"},
    {21, "https://c5.test/korv_tirm2/update", "https://c5.test/korv_tirm2_test/update",
     "https://s8.test/backstage/sdk", "https://s8.test/backstage/sdk", "https://s8.test/backstage/sdk/file/add/tirm",
     "cn", "cn"},
    {22, "http://c3.test/jhv_kwbd/update", "http://c3.test/jhv_kwbd_test/update", "http://s6.test/backstage/sdk",
     "http://s6.test/backstage/sdk", "http://s6.test/backstage/sdk/file/add/kwbd", "en", "en"},
};

// The update address is passed in separately because a row holds two of them and the channel
// decides which one applies.
void ExpectRow(int channel, const Row& row, const std::string& update) {
  // Many rows run through the same checks, so a failure needs the channel number to be traced to
  // its row.
  SCOPED_TRACE("channel " + std::to_string(channel));
  auto s = ResolveChannel(channel, kHosts, RuntimePlatform::LinuxPlayer);
  EXPECT_EQ(s.pair, row.pair);
  EXPECT_EQ(s.updateUrl, update);
  EXPECT_EQ(s.accountServer, row.account);
  EXPECT_EQ(s.accountBackServer, row.accountBack);
  EXPECT_EQ(s.uploadUrl, row.upload);
  // Holds for each pair on this platform, even for pairs 3 and 5, which have a payment address on
  // Android and iPhone.
  EXPECT_EQ(s.paymentAddr, "");
  EXPECT_EQ(s.supportLanguages, row.supported);
  EXPECT_EQ(s.firstLanguage, row.first);
}

TEST(ChannelTableTest, EveryPairGivesItsRowToBothTwins) {
  for (const auto& row : kRows) {
    // Pair 1 covers channels 1 and 2, and pair 22 covers channels 43 and 44.
    ExpectRow(2 * row.pair - 1, row, row.liveUpdate);
    ExpectRow(2 * row.pair, row, row.testUpdate);
  }
}

TEST(ChannelTableTest, ChannelsOutsideTheTableTakeTheOtherRow) {
  // The test address stays empty because there is no second channel here: liveUpdate is the one
  // compared, although its path contains "_test".
  const Row other{0, "https://c5.test/korv_tirm_test/update", "", "https://s8.test/backstage/sdk", "https://s1.test",
                  "https://s1.test/file/add/localTest.ashx", kFull, "cn"};
  // 0 and 45 lie just outside the two ends of the table, -1 and 1000 further away.
  for (int channel : {0, 45, -1, 1000}) {
    ExpectRow(channel, other, other.liveUpdate);
    // Asked again for Android, where some pairs do have a payment address, to show that the
    // fallback row has none there either.
    EXPECT_EQ(ResolveChannel(channel, kHosts, RuntimePlatform::Android).paymentAddr, "");
  }
}

TEST(ChannelTableTest, PaymentAddressDependsOnPairAndPlatform) {
  struct Case {
    int channel;
    RuntimePlatform platform;
    std::string expected;
  };
  // Channels 5 and 6 are the two of pair 3, and 9 and 10 those of pair 5. Both channels of a pair
  // get the same address, which changes with the store of the platform and is empty on desktop.
  // Channels 7 and 1 belong to pairs 4 and 1, which have none even on a phone.
  const Case cases[] = {
      {5, RuntimePlatform::Android, "https://s1.test/pay/google/jhv_arb_googleplay.ashx"},
      {6, RuntimePlatform::Android, "https://s1.test/pay/google/jhv_arb_googleplay.ashx"},
      {5, RuntimePlatform::IPhonePlayer, "https://s1.test/pay/appstore/jhv_arb_appstore.ashx"},
      {5, RuntimePlatform::LinuxPlayer, ""},
      {5, RuntimePlatform::WindowsEditor, ""},
      {9, RuntimePlatform::Android, "https://s2.test/pay/google/jhv_cn_mirano_googleplay.ashx"},
      {10, RuntimePlatform::IPhonePlayer, "https://s2.test/pay/appstore/jhv_cn_mirano_appstore.ashx"},
      {10, RuntimePlatform::LinuxPlayer, ""},
      {7, RuntimePlatform::Android, ""},
      {1, RuntimePlatform::IPhonePlayer, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveChannel(c.channel, kHosts, c.platform).paymentAddr, c.expected) << "channel " << c.channel;
}

TEST(ChannelTableTest, SdkIndexMapsToLiveAndTestChannels) {
  struct Case {
    int sdk;
    int channel;
  };
  // An index n from 1 to 22 means the live channel 2n - 1, and 1000 + n means the test channel 2n:
  // 4 gives 7 and 1004 gives 8. The values next to these ranges, 0, 23, 1000 and 1023, give
  // channel 0, and so do negative ones.
  const Case cases[] = {{0, 0},     {1, 1},  {4, 7},     {22, 43},   {1001, 2}, {1004, 8},
                        {1022, 44}, {23, 0}, {1000, 0},  {1023, 0},  {-5, 0},   {-1004, 0}};
  for (const auto& c : cases) EXPECT_EQ(ChannelFromSdk(c.sdk), c.channel) << "sdk " << c.sdk;
  // Going to the sdk index and back has to restore each channel. For channel 0 this leaves open
  // which index is used, as several lead back to 0.
  for (int channel = 0; channel <= 44; ++channel) EXPECT_EQ(ChannelFromSdk(SdkIndexOfChannel(channel)), channel);
  // Both channels of a pair round up to the same number, as in (channel + 1) / 2 with whole
  // numbers: 44 / 2 and 45 / 2 are both 22, and channel 0 stays at 0.
  EXPECT_EQ(PairOfChannel(43), 22);
  EXPECT_EQ(PairOfChannel(44), 22);
  EXPECT_EQ(PairOfChannel(0), 0);
}

}  // namespace
