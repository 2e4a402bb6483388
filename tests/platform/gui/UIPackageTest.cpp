/*
 * Exercises the package registry with JSON descriptions given as text and with asset bundles.
 * AddPackage turns a description into items, which are then found by id, name or URL; a sound item
 * asks the loader callback for its clip on first use, while a bundle package takes its files from
 * a second bundle. The registry is process-wide, so the first fixture clears it around each test.
 * Other tests cover the Stage singleton, removal during an index walk, bundle lifetime and
 * components built from faulty descriptions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"
#include <pugixml.hpp>

#include "platform/gui/NTexture.h"
#include "platform/gui/UIComponent.h"
#include "tests/platform/gui/GuiFixture.h"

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
  // The destructor body runs before the members are destroyed, so packages go while the engine,
  // its clip and the fixture captured by the loader still exist.
  ~UIPackageTest() override { UIPackage::RemoveAllPackages(); }

  // Adds the shared description with a loader that counts its calls in lookups. It knows just the
  // file "click"; for "nowhere" it returns null, which gives the tests a sound whose file is
  // missing.
  UIPackage* AddCommon() {
    return UIPackage::AddPackage(kCommon, [this](std::string_view file, PackageItemType type) -> engine::Object* {
      ++lookups;
      if (file == "click" && type == PackageItemType::Sound) return click;
      return nullptr;
    });
  }

  engine::Engine engine;
  // Must stay declared after engine: members are initialized in declaration order, and Adopt needs
  // a constructed engine. The engine owns the clip, so this is a plain pointer.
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
  // Adding a package does not call the loader; the first audioClip() does, and the second is
  // answered from the stored result.
  EXPECT_EQ(lookups, 0);
  auto* sound = UIPackage::GetItemByURL("ui://pk01s0");
  EXPECT_EQ(sound->audioClip(), click);
  EXPECT_EQ(sound->audioClip(), click);
  EXPECT_EQ(lookups, 1);
  // A loader that finds nothing yields a null clip, not an exception.
  EXPECT_EQ(UIPackage::GetItemByURL("ui://pk01s1")->audioClip(), nullptr);
}

TEST_F(UIPackageTest, AnItemKeptAfterItsPackageWentStaysSafe) {
  AddCommon();
  // The shared handle keeps the item alive after its package is removed; the removal clears the
  // item's owner, and a clip that was already fetched remains available.
  auto loaded = UIPackage::GetItemShared("ui://pk01s0");
  loaded->audioClip();
  auto unloaded = UIPackage::GetItemShared("ui://pk01s1");
  UIPackage::RemovePackage("Common");
  EXPECT_EQ(UIPackage::GetItemByURL("ui://pk01s0"), nullptr);
  EXPECT_EQ(loaded->owner, nullptr);
  EXPECT_EQ(loaded->audioClip(), click);
  // This item was not asked for its clip before the removal, so its first request comes when it
  // has no owner to load through, and it must answer null.
  EXPECT_EQ(unloaded->audioClip(), nullptr);
}

TEST_F(UIPackageTest, ASecondPackageWithTheSameIdReplacesTheFirst) {
  AddCommon();
  // Identity is the id, not the name: the new package is called "Common2" but shares "pk01", so
  // the old one goes and its name stops resolving too.
  UIPackage::AddPackage(R"({"id": "pk01", "name": "Common2", "items": []})", nullptr);
  EXPECT_EQ(UIPackage::GetPackages().size(), 1u);
  EXPECT_EQ(UIPackage::GetByName("Common"), nullptr);
}

TEST_F(UIPackageTest, MalformedDescriptionsAreRefused) {
  // In order: a root that is not an object, a package without an id, items that are not an array,
  // an item without an id, a repeated item id, and a rect with two numbers instead of four.
  for (const char* bad : {"[]", R"({"name": "x"})", R"({"id": "p", "name": "x", "items": {}})",
                          R"({"id": "p", "name": "x", "items": [{"name": "noid"}]})",
                          R"({"id": "p", "name": "x", "items": [{"id": "a"}, {"id": "a"}]})",
                          R"({"id": "p", "name": "x", "items": [{"id": "a", "rect": [1, 2]}]})"})
    EXPECT_THROW(UIPackage::AddPackage(bad, nullptr), std::invalid_argument) << bad;
  // A refused description leaves no half-built package behind.
  EXPECT_TRUE(UIPackage::GetPackages().empty());
}

TEST_F(UIPackageTest, StagePlaysOneShotsThroughItsOwnSource) {
  // TryGet only reports an existing stage, while inst creates one when needed, so this check has
  // to come before the first inst call.
  EXPECT_EQ(Stage::TryGet(), nullptr);
  auto& stage = Stage::inst();
  EXPECT_EQ(stage.sceneObject()->name(), "Stage");
  EXPECT_TRUE(stage.sceneObject()->keepAcrossSceneLoads());
  // The audio source is made by the first sound played, not together with the stage.
  EXPECT_EQ(stage.audioSource(), nullptr);
  stage.setSoundVolume(0.5f);
  stage.PlayOneShotSound(click, 0.8f);
  ASSERT_NE(stage.audioSource(), nullptr);
  ASSERT_EQ(stage.audioSource()->oneShots().size(), 1u);
  // The stage volume multiplies the volume of the call: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(stage.audioSource()->oneShots()[0].volumeScale, 0.4f);

  engine.Destroy(stage.sceneObject());
  EXPECT_EQ(Stage::TryGet(), nullptr);
  EXPECT_NE(&Stage::inst(), &stage) << "made again";
}

}  // namespace
}  // namespace gui

namespace gui {
namespace {

class PackageBundleTest : public guitest::GuiTest {};

TEST_F(PackageBundleTest, RemovalDuringAnIndexWalkOverTheLiveList) {
  for (const char* name : {"Main", "Bag", "Common", "Icons&res", "Shop"})
    UIPackage::AddPackage(std::string(R"({"id": "id_)") + name + R"(", "name": ")" + name + R"("})", nullptr);
  // Keep "Common" and names with "&res"; the index stays when a package goes.
  for (int i = 0; i < UIPackage::GetPackageCount();) {
    // Main and Bag are each removed at index 0, Common then moves the index to 1 and Icons&res to
    // 2, where Shop is removed. The count is read again on each pass, so the loop ends at 2 of 2.
    // Advancing after a removal would skip the package that slid into the gap.
    auto* p = UIPackage::GetPackageAt(i);
    if (p->name() == "Common" || p->name().find("&res") != std::string::npos) ++i;
    else UIPackage::RemovePackage(p->name());
  }
  std::vector<std::string> left;
  for (auto* p : UIPackage::GetPackages()) left.push_back(p->name());
  EXPECT_EQ(left, (std::vector<std::string>{"Common", "Icons&res"}));
  // Two packages are left, so index 2 is one past the end; positions out of range give null.
  EXPECT_EQ(UIPackage::GetPackageAt(2), nullptr);
  EXPECT_EQ(UIPackage::GetPackageAt(-1), nullptr);
}

TEST_F(PackageBundleTest, BundlesGiveTheDescriptionAndTheItemFiles) {
  auto* description = OpenDescription();
  auto* resources = OpenResources();
  auto* package = UIPackage::AddPackage(description, resources);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(UIPackage::GetItemURL("Main", "star"), "ui://mp01i1");
  EXPECT_EQ(UIPackage::GetItemURL("Main", "none"), "");
  auto texture = package->GetItemByName("star")->texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->nativeTexture()->width(), 64);
  // Compares pointers: a repeated request must hand back the same texture object, not an equal
  // copy.
  EXPECT_EQ(package->GetItemByName("star")->texture(), texture) << "one texture, shared";
  EXPECT_TRUE(package->GetItemByName("Panel")->description());

  // Made again from the same bundles: they stay open for the new package.
  EXPECT_NE(UIPackage::AddPackage(description, resources), nullptr);
  EXPECT_EQ(UIPackage::GetPackageCount(), 1);
  // Replacing the package must not close the bundles that its successor was just given; they close
  // once the last package using them is removed.
  EXPECT_NE(engine::AssetBundle::Find("ui/main"), nullptr);
  UIPackage::RemoveAllPackages();
  EXPECT_EQ(engine::AssetBundle::Find("ui/main"), nullptr);
  EXPECT_EQ(engine::AssetBundle::Find("ui/main_res"), nullptr);

  // A bundle without a description, or with a malformed one, adds nothing.
  EXPECT_EQ(UIPackage::AddPackage(OpenResources("ui/other"), nullptr), nullptr);
  // The id here is a number, not a string. A bad description in a bundle gives a null result,
  // whereas the overload taking JSON text throws.
  EXPECT_EQ(UIPackage::AddPackage(OpenDescription("{\"id\": 1}", "ui/bad"), nullptr), nullptr);
  EXPECT_EQ(UIPackage::GetPackageCount(), 0);
}

TEST_F(PackageBundleTest, AMalformedComponentDescriptionMakesAnEmptyComponent) {
  // "Bad" breaks off inside a tag, so it cannot be parsed at all. "Odd" is well formed but holds
  // an unknown element and an image whose source is not in the package.
  engine::AssetBundleWriter writer("ui/broken");
  writer.AddText("package.ui", R"({"id": "bk", "name": "Broken", "items": [
      {"id": "c0", "name": "Bad", "type": "component", "width": 10, "height": 10, "file": "Bad"},
      {"id": "c1", "name": "Odd", "type": "component", "file": "Odd"}]})")
      .AddText("Bad", "<component><displayList><image")
      .AddText("Odd", R"(<component><displayList><sprocket name="x"/><image src="zz"/><text name="ok"/></displayList></component>)");
  UIPackage::AddPackage(engine::AssetBundle::LoadFromMemory(writer.ToBytes()), nullptr);
  auto* bad = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Broken", "Bad"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->numChildren(), 0);
  // The size comes from the package item, so it survives even though the component's own XML is
  // unreadable.
  EXPECT_EQ(bad->width(), 10);
  auto* odd = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Broken", "Odd"));
  ASSERT_NE(odd, nullptr);
  ASSERT_EQ(odd->numChildren(), 1) << "unknown elements and missing items are skipped";
  EXPECT_EQ(odd->GetChildAt(0)->name(), "ok");
}

}  // namespace
}  // namespace gui
