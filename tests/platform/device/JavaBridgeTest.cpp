#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/device/DeviceInfo.h"
#include "platform/device/JavaBridge.h"
#include "platform/device/SdkActivityStandIn.h"

namespace {

using device::JavaBridge;
using device::JavaException;

class JavaBridgeTest : public testing::Test {
 protected:
  void TearDown() override { JavaBridge::Install(nullptr); }
};

TEST_F(JavaBridgeTest, ThereIsNoBridgeUntilOneIsInstalled) {
  EXPECT_EQ(JavaBridge::Current(), nullptr);
  auto activity = device::SdkActivityStandIn::Install();
  ASSERT_NE(JavaBridge::Current(), nullptr);
  auto player = JavaBridge::Current()->FindClass(device::kPlayerClassName);
  EXPECT_EQ(player->GetStaticObject("currentActivity"), activity);
  EXPECT_THROW(JavaBridge::Current()->FindClass("org.example.Missing"), JavaException);
}

TEST_F(JavaBridgeTest, TypedReadsRejectOtherTypes) {
  auto activity = device::SdkActivityStandIn::Install();
  activity->sChannel = 7;
  EXPECT_EQ(activity->GetStaticInt("sChannel"), 7);
  EXPECT_EQ(activity->GetStaticString("sAccountChannel"), "vostrel");
  EXPECT_THROW(activity->GetStaticString("sChannel"), JavaException);
  EXPECT_THROW(activity->GetStaticInt("sMoneyChannel"), JavaException);
  EXPECT_THROW(activity->GetStaticInt("sMissing"), JavaException);
  EXPECT_THROW(activity->CallInt("GetDeveceUUID"), JavaException);
  EXPECT_THROW(activity->CallVoid("noSuchMethod"), JavaException);
}

TEST_F(JavaBridgeTest, TheStandInRecordsCallsAndFailsOnRequest) {
  auto activity = device::SdkActivityStandIn::Install();
  activity->deviceUuid = "id";
  const device::JavaValue restart[] = {int32_t{1}};
  activity->CallVoid("doRestart", restart);
  EXPECT_EQ(activity->CallString("GetDeveceUUID"), "id");
  ASSERT_EQ(activity->calls.size(), 2u);
  EXPECT_EQ(activity->calls[0].method, "doRestart");
  EXPECT_EQ(activity->calls[0].args, (std::vector<device::JavaValue>{int32_t{1}}));

  activity->failingMethods.insert("GetNotchScreenHeight");
  EXPECT_THROW(activity->CallInt("GetNotchScreenHeight"), JavaException);
}

TEST(DeviceInfoTest, NameIsTheHostNameAndTheIdHidesTheMachineId) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
  EXPECT_EQ(device::DeviceName(), host);

  const std::string id = device::DeviceUniqueIdentifier();
  EXPECT_EQ(id, device::DeviceUniqueIdentifier());  // stable
  std::ifstream machine("/etc/machine-id");
  std::string raw;
  if (machine && std::getline(machine, raw) && !raw.empty()) {
    ASSERT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)));
    EXPECT_NE(id, raw.substr(0, 32));
  }
}

}  // namespace
