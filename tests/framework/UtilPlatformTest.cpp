/*
 * Checks the text encoding, device queries, logging and runtime file check of Util. Those
 * functions take no engine argument, so the tests set up the state of a live engine and then look
 * at what Util reports. The file check is driven through a temporary data folder that gains one
 * missing piece at a time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "framework/util/UtilPlatform.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "tests/support/TempDir.h"

namespace Util = Tessaro::Util;
using engine::NetworkReachability;
using engine::RuntimePlatform;

namespace {

TEST(UtilPlatform, PercentEncodesEveryByteWithoutLeadingZeros) {
  struct Case {
    std::string in, out;
  };
  // Plain letters are encoded too, and a byte below 16 yields a single hex digit: newline is 0x0A,
  // so a newline followed by 1 becomes %A%31. The zero byte needs the counted string constructor,
  // since a literal would end at it.
  for (const auto& c : {Case{"A", "%41"}, Case{"\xC3\xA9", "%C3%A9"}, Case{"\n", "%A"}, Case{"\t", "%9"},
                        Case{"%", "%25"}, Case{"", ""}, Case{std::string(1, '\0'), "%0"}, Case{"\n1", "%A%31"},
                        Case{"\xFF", "%FF"}}) {
    EXPECT_EQ(Util::ConvertToUtf8Str(c.in), c.out);
  }
}

TEST(UtilPlatform, NetworkAndPlatformFacts) {
  engine::Engine engine;
  // Held by reference, so the assignments below change what the next Util call sees.
  auto& info = engine.application().info();
  struct Case {
    NetworkReachability reach;
    bool available, wifi;
  };
  for (const auto& c : {Case{NetworkReachability::NotReachable, false, false},
                        Case{NetworkReachability::ReachableViaCarrierDataNetwork, true, false},
                        Case{NetworkReachability::ReachableViaLocalAreaNetwork, true, true}}) {
    info.internetReachability = c.reach;
    EXPECT_EQ(Util::NetAvailable(), c.available);
    EXPECT_EQ(Util::IsWifi(), c.wifi);
  }
  // The platform has not been set yet at this point, and the answer is the same 2 as for
  // IPhonePlayer.
  EXPECT_EQ(Util::PlatformID(), 2);
  info.platform = RuntimePlatform::IPhonePlayer;
  EXPECT_EQ(Util::PlatformID(), 2);
  info.platform = RuntimePlatform::Android;
  EXPECT_EQ(Util::PlatformID(), 1);
  EXPECT_EQ(Util::SystemFontName(), "");
}

TEST(UtilPlatform, LogsAtEachLevel) {
  engine::LogCapture log;
  Util::Log("info text");
  Util::LogWarning("warning text");
  Util::LogError("error text");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "info text"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "warning text"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "error text"));
}

TEST(UtilPlatform, RuntimeFilesAreCheckedInTheEditorOnly) {
  testsupport::TempDir appData;
  engine::ApplicationInfo info;
  info.dataPath = appData.str();
  engine::Engine engine(info);
  // Outside the editor the result is 0 although the folder is still empty.
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);
  engine.application().info().isEditor = true;
  EXPECT_EQ(Util::CheckRuntimeFile(), -1) << "no streaming folder";
  std::filesystem::create_directories(appData.path() / "StreamingAssets");
  EXPECT_EQ(Util::CheckRuntimeFile(), -1) << "empty";
  appData.Write("StreamingAssets/other.txt", "x");
  EXPECT_EQ(Util::CheckRuntimeFile(), -1) << "no files.txt";
  appData.Write("StreamingAssets/files.txt", "list");
  // The code moves from -1 to -2 once files.txt exists, so the streaming folder is judged before
  // the generated bindings. An existing but empty bindings folder still counts as absent.
  EXPECT_EQ(Util::CheckRuntimeFile(), -2) << "no generated bindings";
  std::filesystem::create_directories(appData.path() / "Tessaro/Generated");
  EXPECT_EQ(Util::CheckRuntimeFile(), -2) << "empty generated bindings";
  appData.Write("Tessaro/Generated/Binding.lua", "x");
  EXPECT_EQ(Util::CheckRuntimeFile(), 0);
}

}  // namespace
