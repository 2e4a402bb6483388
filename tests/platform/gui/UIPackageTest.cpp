#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"

namespace gui {
namespace {

constexpr const char* kCommon = R"({
  "id": "pk01", "name": "Common",
  "items": [
    { "id": "s0", "name": "click", "type": "sound", "file": "click" },
    { "id": "s1", "name": "lost", "type": "sound", "file": "nowhere" },
    { "id": "i1", "name": "btn", "type": "image", "width": 96, "height": 40,
      "scale9grid": [8, 8, 80, 24], "atlas": "a0", "rect": [10, 20, 96, 40], "rotated": true },
    { "id": "c2", "name": "Main", "type": "component", "width": 640, "height": 960,
      "extension": "Tessaro.SweepList" } ] })";

class UIPackageTest : public testing::Test {
 protected:
  UIPackageTest() { UIPackage::RemoveAllPackages(); }
  ~UIPackageTest() override { UIPackage::RemoveAllPackages(); }

  UIPackage* AddCommon() {
    return UIPackage::AddPackage(kCommon, [this](std::string_view file, PackageItemType type) -> engine::Object* {
      ++lookups;
      if (file == "click" && type == PackageItemType::Sound) return click;
      return nullptr;
    });
  }

  engine::Engine engine;
  engine::AudioClip* click = engine.Adopt(std::make_unique<engine::AudioClip>("click", 1, 1000, 250));
  int lookups = 0;
};

TEST_F(UIPackageTest, ItemsCarryTheirDescription) {
  auto* package = AddCommon();
  EXPECT_EQ(UIPackage::GetById("pk01"), package);
  EXPECT_EQ(UIPackage::GetByName("Common"), package);
  auto* button = package->GetItemByName("btn");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->type, PackageItemType::Image);
  EXPECT_EQ(button->width, 96);
  ASSERT_TRUE(button->scale9Grid);
  EXPECT_EQ(*button->scale9Grid, (engine::Rect{8, 8, 80, 24}));
  EXPECT_EQ(button->atlasId, "a0");
  EXPECT_EQ(button->uvRect, (engine::Rect{10, 20, 96, 40}));
  EXPECT_TRUE(button->rotated);
  EXPECT_EQ(button->url(), "ui://pk01i1");
  EXPECT_EQ(package->GetItem("c2")->extension, "Tessaro.SweepList");
  EXPECT_EQ(button->audioClip(), nullptr) << "not a sound";
}

TEST_F(UIPackageTest, UrlsByIdOrByName) {
  AddCommon();
  const std::pair<const char*, const char*> cases[] = {
      {"ui://pk01s0", "click"}, {"ui://Common/btn", "btn"}, {"ui://pk01", nullptr}, {"ui://pk01zz", nullptr},
      {"ui://Other/btn", nullptr}, {"pk01s0", nullptr},     {"", nullptr},
  };
  for (auto [url, name] : cases) {
    auto* item = UIPackage::GetItemByURL(url);
    if (name) {
      ASSERT_NE(item, nullptr) << url;
      EXPECT_EQ(item->name, name);
    } else {
      EXPECT_EQ(item, nullptr) << url;
    }
  }
}

TEST_F(UIPackageTest, SoundClipsAreLookedUpOnceOnFirstUse) {
  AddCommon();
  EXPECT_EQ(lookups, 0);
  auto* sound = UIPackage::GetItemByURL("ui://pk01s0");
  EXPECT_EQ(sound->audioClip(), click);
  EXPECT_EQ(sound->audioClip(), click);
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(UIPackage::GetItemByURL("ui://pk01s1")->audioClip(), nullptr);
}

TEST_F(UIPackageTest, AnItemKeptAfterItsPackageWentStaysSafe) {
  AddCommon();
  auto loaded = UIPackage::GetItemShared("ui://pk01s0");
  loaded->audioClip();
  auto unloaded = UIPackage::GetItemShared("ui://pk01s1");
  UIPackage::RemovePackage("Common");
  EXPECT_EQ(UIPackage::GetItemByURL("ui://pk01s0"), nullptr);
  EXPECT_EQ(loaded->owner, nullptr);
  EXPECT_EQ(loaded->audioClip(), click);
  EXPECT_EQ(unloaded->audioClip(), nullptr);
}

TEST_F(UIPackageTest, ASecondPackageWithTheSameIdReplacesTheFirst) {
  AddCommon();
  UIPackage::AddPackage(R"({"id": "pk01", "name": "Common2", "items": []})", nullptr);
  EXPECT_EQ(UIPackage::GetPackages().size(), 1u);
  EXPECT_EQ(UIPackage::GetByName("Common"), nullptr);
}

TEST_F(UIPackageTest, MalformedDescriptionsAreRefused) {
  for (const char* bad : {"[]", R"({"name": "x"})", R"({"id": "p", "name": "x", "items": {}})",
                          R"({"id": "p", "name": "x", "items": [{"name": "noid"}]})",
                          R"({"id": "p", "name": "x", "items": [{"id": "a"}, {"id": "a"}]})",
                          R"({"id": "p", "name": "x", "items": [{"id": "a", "rect": [1, 2]}]})"})
    EXPECT_THROW(UIPackage::AddPackage(bad, nullptr), std::invalid_argument) << bad;
  EXPECT_TRUE(UIPackage::GetPackages().empty());
}

TEST_F(UIPackageTest, StagePlaysOneShotsThroughItsOwnSource) {
  EXPECT_EQ(Stage::TryGet(), nullptr);
  auto& stage = Stage::inst();
  EXPECT_EQ(stage.sceneObject()->name(), "Stage");
  EXPECT_TRUE(stage.sceneObject()->keepAcrossSceneLoads());
  EXPECT_EQ(stage.audioSource(), nullptr);
  stage.setSoundVolume(0.5f);
  stage.PlayOneShotSound(click, 0.8f);
  ASSERT_NE(stage.audioSource(), nullptr);
  ASSERT_EQ(stage.audioSource()->oneShots().size(), 1u);
  EXPECT_FLOAT_EQ(stage.audioSource()->oneShots()[0].volumeScale, 0.4f);

  engine.Destroy(stage.sceneObject());
  EXPECT_EQ(Stage::TryGet(), nullptr);
  EXPECT_NE(&Stage::inst(), &stage) << "made again";
}

}  // namespace
}  // namespace gui
