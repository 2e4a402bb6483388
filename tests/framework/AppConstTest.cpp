/*
 * Checks the build's constants and the values worked out on each read from three inputs: the SDK's
 * current channel, the engine's application info and the stored "lan" preference. Tests change an
 * input and read again, so a value cached between reads would fail them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppConst.h"
#include "core/BuildEndpoints.h"
#include "core/TextSwitches.h"
#include "platform/device/DeviceInfo.h"
#include "tests/framework/HostFixture.h"

namespace {

using Tessaro::AppConst;
using Tessaro::TextHandling;

// Records the text handling switches that reading the default language sets off, so a test can
// compare them in order.
class AppConstTest : public testsupport::HostTest {
 protected:
  AppConstTest() {
    Tessaro::SetTextHandlingSwitch([this](TextHandling h) { switched.push_back(h); });
  }
  // The device language is part of the engine's application info, so changing it takes a new
  // engine.
  void UseDevice(std::string systemLanguage) {
    engine::ApplicationInfo info;
    info.systemLanguage = std::move(systemLanguage);
    MakeEngine(info);
  }
  std::vector<TextHandling> switched;
};

// Takes the host from the build's own table, so the expected addresses follow it and the tests pin
// only the scheme, path and chosen entry.
std::string Build(Tessaro::HostSetting setting) { return std::string(Tessaro::kBuildEndpoints[setting]); }

TEST_F(AppConstTest, WithoutTheSdkTheOtherRowWithTheBuildHostsApplies) {
  using enum Tessaro::HostSetting;
  EXPECT_EQ(AppConst::UseVostrelSdk(), 0);
  EXPECT_EQ(AppConst::GetUpdateUrl(), "https://" + Build(C5) + "/korv_tirm_test/update");
  EXPECT_EQ(AppConst::AccountServer(), "https://" + Build(S8) + "/backstage/sdk");
  EXPECT_EQ(AppConst::AccountBackServer(), "https://" + Build(S1));
  EXPECT_EQ(AppConst::UplaodUrl(), "https://" + Build(S1) + "/file/add/localTest.ashx");
  EXPECT_EQ(AppConst::PaymentAddr(), "");
  EXPECT_EQ(AppConst::GetSupportLanguage(), "en,cn,arb,tw,tr,de,fr,es,ru");
}

// SDK channel 8 is kept as it is, 1008 has the same host with a "_test" path, and 23 falls back to
// 0.
TEST_F(AppConstTest, TheChannelFollowsTheSdkOnEveryRead) {
  SDKManager::currentChannel = 8;
  EXPECT_EQ(AppConst::UseVostrelSdk(), 8);
  EXPECT_EQ(AppConst::GetUpdateUrl(), "https://" + Build(Tessaro::HostSetting::C2) + "/korv_dorivan_jp/update");
  SDKManager::currentChannel = 1008;
  EXPECT_EQ(AppConst::GetUpdateUrl(), "https://" + Build(Tessaro::HostSetting::C2) + "/korv_dorivan_jp_test/update");
  SDKManager::currentChannel = 23;
  EXPECT_EQ(AppConst::UseVostrelSdk(), 0);
}

TEST_F(AppConstTest, PaymentAddressFollowsThePlatform) {
  SDKManager::currentChannel = 3;  // channel 5
  EXPECT_EQ(AppConst::PaymentAddr(), "");
  engine::ApplicationInfo android;
  android.platform = engine::RuntimePlatform::Android;
  // Only the platform changes here: the channel is static in SDKManager and outlives the engine,
  // so the address appears because of Android alone.
  MakeEngine(android);
  EXPECT_EQ(AppConst::PaymentAddr(),
            "https://" + Build(Tessaro::HostSetting::S1) + "/pay/google/jhv_arb_googleplay.ashx");
}

TEST_F(AppConstTest, DefaultLanguageFromPreferenceOrDevice) {
  struct Case {
    int sdk;
    const char* device;
    const char* lan;  // none: no stored preference
    const char* expected;
  };
  // With SDK channel 0, "Japanese" maps to "ja", which is not among the nine offered languages, so
  // the build's first choice "cn" is used; a stored "de" is on the list and wins over the device.
  const Case cases[] = {
      {1, "English", "cn", "en"},      // pair 1 has a single language
      {3, "English", "tw", "tw"},
      {3, "English", "TW", "en"},
      {0, "French", nullptr, "fr"},    // no preference: the device language stands in
      {0, "Japanese", nullptr, "cn"},  // not offered by the build
      {0, "Japanese", "de", "de"},
      {15, "Russian", nullptr, "ru"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sdk) + " " + c.device);
    // Must come before the preference is written, which goes to the current engine. The new engine
    // also drops the preceding row's "lan": the "French" row stores none and still has to give
    // "fr".
    UseDevice(c.device);
    SDKManager::currentChannel = c.sdk;
    if (c.lan) engine::Engine::Get().prefs().SetString("lan", c.lan);
    EXPECT_EQ(AppConst::GetDefaultLanguage(), c.expected);
  }
}

TEST_F(AppConstTest, DefaultLanguageSwitchesOnTextHandlingOnEveryRead) {
  AppConst::GetDefaultLanguage();  // the full list holds "tr" and "ru"
  EXPECT_EQ(switched, (std::vector<TextHandling>{TextHandling::Turkish, TextHandling::Russian}));
  switched.clear();
  SDKManager::currentChannel = 15;  // "ru" only
  AppConst::GetDefaultLanguage();
  AppConst::GetDefaultLanguage();
  // Two reads give two entries: the switch is repeated on each read, not remembered.
  EXPECT_EQ(switched, (std::vector<TextHandling>{TextHandling::Russian, TextHandling::Russian}));
  switched.clear();
  SDKManager::currentChannel = 1;  // "en"
  AppConst::GetDefaultLanguage();
  EXPECT_TRUE(switched.empty());
}

TEST_F(AppConstTest, FoldersAndConstants) {
  engine::ApplicationInfo info;
  info.dataPath = "/opt/game";
  MakeEngine(info);
  EXPECT_EQ(AppConst::FrameworkRoot(), "/opt/game/Tessaro");
  EXPECT_EQ(AppConst::ResourcesRoot(), "/opt/game/Resources/");
  EXPECT_EQ(AppConst::AppVersion, 4252);
  EXPECT_EQ(AppConst::AppPrefix, "Tessaro_");
  EXPECT_EQ(AppConst::ExtName, "");
  // Just the closing slash is checked, so the address itself can differ between builds.
  EXPECT_EQ(AppConst::WebUrl.back(), '/');
  EXPECT_EQ(AppConst::SocketPort, 0);
  EXPECT_TRUE(AppConst::SocketAddress.empty());
  // The name depends on the machine running the test, so it is compared with the device layer's
  // answer instead of a fixed text.
  EXPECT_EQ(AppConst::getdeviceName(), device::DeviceName());
}

}  // namespace
