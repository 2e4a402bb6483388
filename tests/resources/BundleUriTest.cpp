#include <gtest/gtest.h>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleUri.h"
#include "tests/support/TempDir.h"

using namespace Tessaro;

namespace {

TEST(ParseBundleAssetURI, FullFormRows) {
  struct Row {
    std::string_view uri, bundle, asset, sub;
  };
  const Row rows[] = {
      {"Model/Npc/npc@CarLight", "model/npc/npc", "npc@carlight", ""},
      {"MODEL/NPC/NPC@CARLIGHT", "model/npc/npc", "npc@carlight", ""},
      {"ui/icons/flag@cn$cn_small", "ui/icons/flag", "flag@cn", "cn_small"},
      {"atlas/common$btn_ok", "atlas/common", "common", "btn_ok"},
      {"npc@car", "npc", "npc@car", ""},
      {"Sound/bgm", "sound/bgm", "bgm", ""},
      {"@x/y", "@x/y", "y", ""},
      {"Model/Npc/", "model/npc/", "", ""},
      {"", "", "", ""},
      {"a/b$c@d", "a/b$c", "b", "c@d"},
      {"http://server/StreamingAssets/ui/Common?VER=3", "http://server/streamingassets/ui/common?ver=3", "common", ""},
      {"/abc", "/abc", "/abc", ""},
  };
  for (auto& r : rows) {
    std::string bundle = "x", asset = "x", sub = "x";
    Util::ParseBundleAssetURI(r.uri, bundle, asset, sub);
    EXPECT_EQ(bundle, r.bundle) << r.uri;
    EXPECT_EQ(asset, r.asset) << r.uri;
    EXPECT_EQ(sub, r.sub) << r.uri;
    std::string shortBundle, shortAsset;
    Util::ParseBundleAssetURI(r.uri, shortBundle, shortAsset);
    EXPECT_EQ(shortBundle, r.bundle) << "short form of " << r.uri;
    EXPECT_EQ(shortAsset, r.asset) << "short form of " << r.uri;
  }
}

TEST(ParseBundleAssetURI, OtherMarksAndTheFolderOnlySubMark) {
  std::string bundle, asset, sub;
  Util::ParseBundleAssetURI("ui/Flag#cn!small", bundle, asset, sub, '#', '!');
  EXPECT_EQ(bundle, "ui/flag");
  EXPECT_EQ(asset, "flag#cn");
  EXPECT_EQ(sub, "small");
  EXPECT_THROW(Util::ParseBundleAssetURI("ui/a$b/c@d", bundle, asset, sub), std::invalid_argument);
}

TEST(GetBundleAssetURI, IgnoresTheSubAssetMark) {
  EXPECT_EQ(Util::GetBundleAssetURI("atlas/common$btn_ok"), "atlas/common$btn_ok");
  EXPECT_EQ(Util::GetBundleAssetURI("Model/Npc/npc@CarLight"), "model/npc/npc");
  EXPECT_EQ(Util::GetBundleAssetURI("@x"), "@x");
  EXPECT_EQ(Util::GetBundleAssetURI("a#b", '#'), "a");
}

struct FolderTest : testing::Test {
  testsupport::TempDir dir;
  engine::Engine engine{Info()};
  engine::ApplicationInfo Info() {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    return info;
  }
  std::string Downloaded(std::string_view name) { return dir.str() + "/persistent/StreamingAssets/" + std::string(name); }
  std::string Extra(std::string_view name) { return dir.str() + "/persistent/ExAssets/" + std::string(name); }
  std::string Packaged(std::string_view name) { return dir.str() + "/streaming/" + std::string(name); }
  void Bundle(const std::string& path, std::string_view text) {
    engine::AssetBundleWriter w("ui/x");
    w.AddText("which", text);
    ASSERT_TRUE(w.WriteTo(path));
  }
};

TEST_F(FolderTest, DownloadedBeatsExtraBeatsPackaged) {
  Bundle(Downloaded("ui/x"), "downloaded");
  Bundle(Extra("ui/x"), "extra");
  Bundle(Packaged("ui/x"), "packaged");
  Bundle(Extra("ui/y"), "extra");
  struct Case {
    std::string_view name;
    bool fromPkg;
    std::string expected;
  };
  const Case cases[] = {
      {"ui/x", false, Downloaded("ui/x")},
      {"ui/x", true, Packaged("ui/x")},
      {"ui/y", false, Extra("ui/y")},
      {"ui/y", true, Packaged("ui/y")},
      {"ui/none", false, Packaged("ui/none")},
  };
  for (auto& c : cases) EXPECT_EQ(Util::GetFilePath(c.name, c.fromPkg), c.expected) << c.name << " " << c.fromPkg;
  EXPECT_EQ(Util::GetABFileURI("ui/x"), Downloaded("ui/x"));
  EXPECT_EQ(Util::GetABFileURI("http://s/ui/x?ver=1"), "http://s/ui/x?ver=1");
  EXPECT_EQ(Util::GetABFileURI("../http"), "../http") << "a URL is never looked up";

  auto* bundle = Util::LoadABFromFile("ui/x");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("which")->text(), "downloaded");
  bundle->Unload(true);
  bundle = Util::LoadABFromFile("ui/x", true);
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->LoadAsset<engine::TextAsset>("which")->text(), "packaged");
  EXPECT_EQ(Util::LoadABFromFile("ui/none"), nullptr);
}

TEST_F(FolderTest, ExtraAssetTestAndRefusedNames) {
  Bundle(Extra("model/car"), "extra");
  EXPECT_TRUE(Util::HasExABFile("Model/Car@Wheel"));
  EXPECT_TRUE(Util::HasExABFile("model/car$w"));
  EXPECT_FALSE(Util::HasExABFile("model/bus@wheel"));
  EXPECT_FALSE(Util::HasExABFile("../ExAssets/model/car@x"));

  engine::LogCapture log;
  EXPECT_EQ(Util::GetFilePath("../../etc/passwd"), "");
  EXPECT_EQ(Util::GetFilePath("/etc/passwd"), "");
  EXPECT_EQ(Util::LoadABFromFile("../streaming/ui/x"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Bundle name refused: \"/etc/passwd\""));
}

TEST(ExAssetTable, IsInert) {
  Util::LoadExAssetsConfig("anything");
  EXPECT_TRUE(Util::exAssetDir().empty());
  EXPECT_FALSE(Util::isExAssetResource("ui/x"));
}

}  // namespace
