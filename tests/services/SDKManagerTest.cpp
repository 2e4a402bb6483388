#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/AppConst.h"
#include "core/ManagerName.h"
#include "core/ScriptCalls.h"
#include "platform/device/SdkActivityStandIn.h"
#include "platform/engine/core/Log.h"
#include "services/SDKManager.h"
#include "tests/framework/HostFixture.h"

namespace {

using engine::KeyCode;
using engine::LogLevel;

class SDKManagerTest : public testsupport::HostTest {
 protected:
  SDKManagerTest() {
    Tessaro::Util::SetScriptMethodCaller(
        [this](std::string_view module, std::string_view func, std::span<const std::string> args) {
          std::string call = std::string(module) + "." + std::string(func) + "(";
          for (size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + args[i];
          calls.push_back(call + ")");
          if (throwFromScript) throw std::runtime_error("script error");
        });
  }

  // Builds the host object and adds the bridge as the start-up does; its first frame runs.
  SDKManager* StartSdk() {
    Engine().CreateSceneObject("GameManager");
    AppFacade::Instance().StartUp();
    auto* sdk = AppFacade::Instance().GetManager<SDKManager>(Tessaro::ManagerName::SDK);
    Engine().Tick(0.02f);
    return sdk;
  }
  void UseScreen(int width, int height, engine::RuntimePlatform platform = engine::RuntimePlatform::LinuxPlayer) {
    engine::ApplicationInfo info;
    info.screenWidth = width;
    info.screenHeight = height;
    info.platform = platform;
    MakeEngine(info);
  }
  void UseAndroid() { UseScreen(1080, 1920, engine::RuntimePlatform::Android); }

  std::vector<std::string> calls;
  bool throwFromScript = false;
};

TEST_F(SDKManagerTest, OffAndroidEveryCallTakesItsDesktopAnswer) {
  auto activity = device::SdkActivityStandIn::Install();  // present, but not Android
  activity->sChannel = 4;
  auto* sdk = StartSdk();
  ASSERT_NE(sdk, nullptr);
  EXPECT_EQ(SDKManager::currentChannel, 0);
  EXPECT_EQ(SDKManager::accountChannel, "vostrel");
  EXPECT_EQ(SDKManager::moneyChannel, "default");
  EXPECT_EQ(sdk->GetDeveiceUUID(), "");
  sdk->DoGameEvent("x");
  EXPECT_TRUE(activity->calls.empty());
  EXPECT_EQ(sdk->currentActivity, nullptr);
}

TEST_F(SDKManagerTest, OffAndroidTheNotchHeightDependsOnTheScreen) {
  struct Case {
    int width, height, expected;
  };
  for (const Case& c : {Case{1125, 2436, 38}, Case{2436, 1125, 0}, Case{1080, 1920, 0}, Case{1125, 2435, 0}}) {
    UseScreen(c.width, c.height);
    SDKManager sdk;
    EXPECT_EQ(sdk.GetDeveiceNotchScreenHeight(), c.expected) << c.width << "x" << c.height;
  }
}

TEST_F(SDKManagerTest, OnAndroidTheFirstFrameReadsTheActivity) {
  UseAndroid();
  auto activity = device::SdkActivityStandIn::Install();
  activity->sChannel = 4;
  activity->sAccountChannel = "a";
  activity->sMoneyChannel = "m";
  activity->deviceUuid = "uuid-1";
  activity->notchScreenHeight = 80;

  auto* sdk = StartSdk();
  EXPECT_EQ(SDKManager::currentChannel, 4);
  EXPECT_EQ(SDKManager::accountChannel, "a");
  EXPECT_EQ(SDKManager::moneyChannel, "m");
  EXPECT_EQ(Tessaro::AppConst::UseVostrelSdk(), 4);  // channel 7
  EXPECT_EQ(Tessaro::AppConst::Settings().channel, 7);

  EXPECT_EQ(sdk->GetDeveiceUUID(), "uuid-1");
  EXPECT_EQ(sdk->GetDeveiceNotchScreenHeight(), 80);
  sdk->DoGameEvent("e");
  ASSERT_EQ(activity->calls.size(), 3u);
  EXPECT_EQ(activity->calls[0].method, "GetDeveceUUID");
  EXPECT_EQ(activity->calls[1].method, "GetNotchScreenHeight");
  EXPECT_EQ(activity->calls[2].method, "doGameEvent");
  EXPECT_EQ(activity->calls[2].args, (std::vector<device::JavaValue>{std::string("e")}));
}

TEST_F(SDKManagerTest, AFailingJavaCallReachesTheCaller) {
  UseAndroid();
  auto activity = device::SdkActivityStandIn::Install();
  activity->failingMethods = {"doGameEvent", "GetDeveceUUID"};
  auto* sdk = StartSdk();
  EXPECT_THROW(sdk->DoGameEvent("e"), device::JavaException);
  EXPECT_THROW(sdk->GetDeveiceUUID(), device::JavaException);
}

TEST_F(SDKManagerTest, OnAndroidWithoutABridgeTheDefaultsStayAndTheErrorIsLogged) {
  UseAndroid();
  engine::LogCapture log;
  auto* sdk = StartSdk();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SDKManager: no Java bridge on Android; the channels keep their defaults"));
  EXPECT_EQ(SDKManager::currentChannel, 0);
  EXPECT_THROW(sdk->DoGameEvent("e"), std::runtime_error);
}

TEST_F(SDKManagerTest, BackKeysCallTheScriptOncePerPress) {
  StartSdk();
  auto& input = Engine().input();
  input.PressKey(KeyCode::Backspace);
  input.PressKey(KeyCode::Escape);
  Engine().Tick(0.02f);
  EXPECT_EQ(calls, (std::vector<std::string>{"SDKClientCallback.OnBackPressed()"}));

  Engine().Tick(0.02f);  // still held
  EXPECT_EQ(calls.size(), 1u);

  input.ReleaseKey(KeyCode::Escape);
  Engine().Tick(0.02f);
  input.PressKey(KeyCode::Escape);
  Engine().Tick(0.02f);
  EXPECT_EQ(calls.size(), 2u);

  input.PressKey(KeyCode::Return);  // not a back key
  Engine().Tick(0.02f);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SDKManagerTest, AScriptErrorInTheBackHandlerIsLoggedByTheFrame) {
  StartSdk();
  throwFromScript = true;
  engine::LogCapture log;
  Engine().input().PressKey(KeyCode::Escape);
  Engine().Tick(0.02f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception in SDKManager.Update: script error"));
}

TEST_F(SDKManagerTest, CallbacksReachTheScriptsOnlyAsJson) {
  StartSdk();
  struct Case {
    std::string text;
    bool forwarded;
  };
  const Case cases[] = {
      {"{}", true},
      {R"({"type":"login","token":"abc"})", true},
      {"[1,2]", true},
      {"null", false},  // parses to nothing
      {"not json", false},
      {"", false},
  };
  for (const auto& c : cases) {
    calls.clear();
    engine::LogCapture log;
    EXPECT_TRUE(Engine().SendMessageTo("GameManager", "OnGameSDKCallBack", c.text));
    if (c.forwarded) {
      EXPECT_EQ(calls, (std::vector<std::string>{"SDKClientCallback.SDKCallback(" + c.text + ")"})) << c.text;
    } else {
      EXPECT_TRUE(calls.empty()) << c.text;
    }
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "OnGameSDKCallBack: ")) << c.text;
  }
}

TEST_F(SDKManagerTest, TextThatIsNotJsonIsAnErrorOfTheMessageDispatch) {
  StartSdk();
  engine::LogCapture log;
  Engine().SendMessageTo("GameManager", "OnGameSDKCallBack", "not json");
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Exception in SDKManager.OnGameSDKCallBack: "));
  EXPECT_TRUE(calls.empty());
}

TEST_F(SDKManagerTest, TheCallbackLogShowsNoTokens) {
  StartSdk();
  engine::LogCapture log;
  const std::string text = R"({"type":"pay","code":0,"token":"secret-token","receipt":{"id":"r1"}})";
  Engine().SendMessageTo("GameManager", "OnGameSDKCallBack", text);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "OnGameSDKCallBack: " + std::to_string(text.size()) + " bytes, type=pay, code=0"));
  for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find("secret-token"), std::string::npos);
  // The scripts still get the text unchanged.
  EXPECT_EQ(calls, (std::vector<std::string>{"SDKClientCallback.SDKCallback(" + text + ")"}));
}

TEST_F(SDKManagerTest, WithoutAScriptCallerNothingIsCalled) {
  Tessaro::Util::SetScriptMethodCaller(nullptr);
  StartSdk();
  engine::LogCapture log;
  Engine().input().PressKey(KeyCode::Escape);
  Engine().Tick(0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
