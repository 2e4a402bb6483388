// UI packages opened from real bundle files with their object counts and removal
// walks, the external loader's shared counts, and a script driving both.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Log.h"
#include "platform/gui/LuaBindings.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIObject.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/resources/ResourceFixture.h"
#include "ui/package/ExLoader.h"
#include "ui/package/ExUIPackage.h"
#include "ui/Registration.h"

namespace {

using Tessaro::ExLoader;
using Tessaro::ExUIPackage;
using Tessaro::LoaderImageSource;

// Builds small package and icon bundles on disk, then drives the package layer and the external
// loader against them. CreateObject and Retain raise a package's count, RemovePackage lowers it,
// and the package goes when the count reaches 0 or removal is forced. The package list, the count
// map and the loader's texture cache are static and outlive a test, so SetUp and TearDown empty
// what they use. Loader requests are answered while the fixture ticks, so those checks wait or
// tick first.
std::string Description(const std::string& name, const std::string& id) {
  return R"({ "id": ")" + id + R"(", "name": ")" + name + R"(", "items": [
    { "id": "a0", "name": "atlas0", "type": "atlas", "file": "atlas0" },
    { "id": "i1", "name": "star", "type": "image", "width": 16, "height": 16, "atlas": "a0", "rect": [0, 0, 16, 16] } ] })";
}

struct ExUIPackageTest : restest::ResourceFixture {
  void SetUp() override {
    gui::UIPackage::RemoveAllPackages();
    // The counts sit in a map of their own, and an entry stays after its package has gone, so
    // emptying the package list alone would leave old counts for the next test.
    ExUIPackage::_packageRefs().clear();
    // "Main" with its resource bundle, "Solo" without one.
    WritePackage("ui/main", "Main", "m001", true);
    WritePackage("ui/solo", "Solo", "s001", false);
    engine::AssetBundleWriter icons("ui/icons");
    icons.AddTexture("hero", engine::ImageRGBA8(8, 8));
    ASSERT_TRUE(icons.WriteTo(Packaged() + "ui/icons"));
    // The manifest has no "ui/solo_res" and nothing for "Gone"; the first test expects a logged
    // error for each of them.
    Manifest({{"ui/main", {}}, {"ui/main_res", {}}, {"ui/solo", {}}, {"ui/icons", {}}});
    Initialize();
  }
  void TearDown() override {
    gui::UIPackage::RemoveAllPackages();
    ExUIPackage::_packageRefs().clear();
    LoaderImageSource::ClearCache(true);
  }
  // withRes decides where the atlas texture goes: into a separate "_res" bundle, or into the
  // description bundle itself. The "_res" writer is filled and written only in the first case.
  void WritePackage(const std::string& bundle, const std::string& name, const std::string& id, bool withRes) {
    engine::AssetBundleWriter description(bundle);
    description.AddText(std::string(gui::UIPackage::kDescriptionAsset), Description(name, id));
    engine::AssetBundleWriter res(bundle + "_res");
    (withRes ? res : description).AddTexture("atlas0", engine::ImageRGBA8(32, 32));
    ASSERT_TRUE(description.WriteTo(Packaged() + bundle));
    if (withRes) {
      ASSERT_TRUE(res.WriteTo(Packaged() + bundle + "_res"));
    }
  }
  // Registers a package directly with the GUI library, bypassing ExUIPackage, so no count entry is
  // made. The resource callback answers null, which is enough for tests that look at names and
  // counts but draw nothing. The id is derived from the name to keep packages distinct.
  static void AddInMemory(const std::string& name) {
    gui::UIPackage::AddPackage(Description(name, name + "-id"), [](std::string_view, gui::PackageItemType) {
      return nullptr;
    });
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto* p : gui::UIPackage::GetPackages()) out.push_back(p->name());
    return out;
  }
  // Uses find rather than operator[], which would insert the entry being asked about. The value
  // -100 stands for "no entry" and so stays distinct from an entry whose count is 0.
  static int Refs(const std::string& name) {
    auto it = ExUIPackage::_packageRefs().find(name);
    return it == ExUIPackage::_packageRefs().end() ? -100 : it->second;
  }
};

TEST_F(ExUIPackageTest, AddPackageOpensTheBundlesOnceAndRemovalLetsThemGo) {
  engine::LogCapture log;
  ExUIPackage::AddPackage("Main");
  ASSERT_TRUE(ExUIPackage::IsLoaded("Main"));
  EXPECT_TRUE(EngineHasOpen("ui/main"));
  EXPECT_TRUE(EngineHasOpen("ui/main_res"));
  auto* star = gui::UIPackage::GetItemByURL("ui://Main/star");
  ASSERT_NE(star, nullptr);
  ASSERT_NE(star->texture(), nullptr);
  EXPECT_FALSE(star->texture()->empty()) << "the atlas comes from the resource bundle";

  const uint64_t opens = Opens();
  ExUIPackage::AddPackage("Main");
  EXPECT_EQ(Opens(), opens) << "a loaded package is not opened again";
  // Checked before "Solo" is added, because that package logs an error on purpose.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  // Nothing was created from the package, so there is no count to run down; passing true makes one
  // call enough. A plain call keeps an uncounted package, as "Bag" shows in the next test.
  EXPECT_TRUE(ExUIPackage::RemovePackage("Main", true));
  EXPECT_FALSE(ExUIPackage::IsLoaded("Main"));
  EXPECT_FALSE(EngineHasOpen("ui/main")) << "removal unloads the bundles it was given";
  EXPECT_FALSE(EngineHasOpen("ui/main_res"));
  ExUIPackage::AddPackage("Main");
  EXPECT_TRUE(ExUIPackage::IsLoaded("Main")) << "and the package can be added again";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);

  ExUIPackage::AddPackage("Solo");
  // The two missing bundles end differently: without "Solo_res" the error is logged and loading
  // goes on, while without a description bundle "Gone" is not loaded at all. Both messages are
  // matched as text, so rewording them breaks this test.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ab包：Solo_res 不存在，请检查！"));
  EXPECT_TRUE(ExUIPackage::IsLoaded("Solo")) << "the description bundle serves as resources";
  EXPECT_NE(gui::UIPackage::GetItemByURL("ui://Solo/star")->texture(), nullptr);
  ExUIPackage::AddPackage("Gone");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ab包：Gone不存在，请检查！"));
  EXPECT_FALSE(ExUIPackage::IsLoaded("Gone"));
}

TEST_F(ExUIPackageTest, CountsDecideWhenAPackageGoes) {
  ExUIPackage::AddPackage("Main");
  std::vector<gui::UIObject*> made;
  // Three creates bring the count to 3. The removals below take it to 2, 1 and 0, and so answer
  // false, false and true.
  for (int i = 0; i < 3; ++i) made.push_back(ExUIPackage::CreateObject("Main", "star"));
  for (auto* o : made) ASSERT_NE(o, nullptr);
  EXPECT_EQ(Refs("Main"), 3);
  EXPECT_EQ(ExUIPackage::CreateObject("Main", "nothing"), nullptr);
  EXPECT_EQ(Refs("Main"), 3) << "a failed create leaves the count";

  EXPECT_FALSE(ExUIPackage::RemovePackage("Main"));
  EXPECT_FALSE(ExUIPackage::RemovePackage("Main"));
  EXPECT_TRUE(ExUIPackage::IsLoaded("Main"));
  EXPECT_TRUE(ExUIPackage::RemovePackage("Main"));
  EXPECT_FALSE(ExUIPackage::IsLoaded("Main"));
  EXPECT_EQ(Refs("Main"), 0);
  EXPECT_TRUE(ExUIPackage::RemovePackage("Main")) << "a count at 0 releases again and stays at 0";
  EXPECT_EQ(Refs("Main"), 0);

  AddInMemory("Bag");
  EXPECT_FALSE(ExUIPackage::RemovePackage("Bag")) << "never counted: kept";
  EXPECT_TRUE(ExUIPackage::IsLoaded("Bag"));
  // This has to come before the failed create below: removing an unknown package makes no entry,
  // but creating from one does, and Refs would then give 0 instead of -100.
  EXPECT_TRUE(ExUIPackage::RemovePackage("Unknown", true)) << "success reported for nothing";
  EXPECT_EQ(Refs("Unknown"), -100) << "and no entry made";
  EXPECT_EQ(ExUIPackage::CreateObject("Unknown", "x"), nullptr);
  EXPECT_EQ(Refs("Unknown"), 0) << "a failed create leaves a new entry at 0";
}

TEST_F(ExUIPackageTest, RemovePackageAllWalksTheLiveListAndKeepsResourcesAndIgnored) {
  // "Main" and "Bag" stand next to each other at the front. Removing index 0 moves "Bag" into that
  // place, so a walk that stepped on after a removal would skip it.
  for (const char* name : {"Main", "Bag", "Common", "Icons&res", "Shop"}) AddInMemory(name);
  // Two retains give "Bag" a count of 2, yet a single RemovePackageAll takes the package away and
  // leaves the count at 0.
  ExUIPackage::Retain("Bag");
  ExUIPackage::Retain("Bag");
  ExUIPackage::RemovePackageAll({"Common"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Common", "Icons&res"})) << "adjacent removals prove the index";
  EXPECT_EQ(Refs("Bag"), 0);
  // With nothing ignored "Common" goes as well, while "Icons&res" stays because of its own name.
  ExUIPackage::RemovePackageAll({});
  EXPECT_EQ(Names(), (std::vector<std::string>{"Icons&res"}));
}

// Two external loaders on one bundle texture: both count, either way of letting go
// (a new URL, disposal) goes through the counted release.
TEST_F(ExUIPackageTest, ExternalLoadersShareAndReleaseCountedPictures) {
  // The cache is keyed by what CacheKey derives from the URL, so the lookup has to go through the
  // same function. As in Refs, -100 means no entry.
  auto RefNum = [](const std::string& url) {
    auto it = LoaderImageSource::sTextureCache().find(LoaderImageSource::CacheKey(url));
    return it == LoaderImageSource::sTextureCache().end() ? -100 : it->second.refNum;
  };
  ExLoader a(core), b(core);
  std::vector<std::pair<bool, std::string>> heard;
  // Only the first loader has a callback, so one entry is expected in heard although both loaders
  // get the picture.
  a.externalLoaded = [&](bool ok, const std::string& url) { heard.emplace_back(ok, url); };
  a.setUrl("ui/icons@hero");
  b.setUrl("ui/icons@hero");
  ASSERT_TRUE(TickUntil([&] { return a.texture() && b.texture(); }));
  EXPECT_EQ(a.texture()->nativeTexture(), b.texture()->nativeTexture());
  EXPECT_EQ(a.texture()->width(), 8);
  EXPECT_EQ(RefNum("ui/icons@hero"), 2);
  EXPECT_EQ(heard, (std::vector<std::pair<bool, std::string>>{{true, "ui/icons@hero"}}));

  // Taken now because a.texture() is null after the next URL; the pointer is needed later to see
  // whether the clear destroyed the texture.
  engine::Texture2D* texture = a.texture()->nativeTexture();
  // No package was added in this test, so the URL finds no item. The loader gives up its old
  // picture all the same, and the count drops from 2 to 1.
  a.setUrl("ui://Main/none");
  EXPECT_EQ(RefNum("ui/icons@hero"), 1) << "a new URL lets the old picture go";
  EXPECT_TRUE(a.errorState()) << "no such item";
  EXPECT_EQ(a.texture(), nullptr);

  b.Dispose();
  // A count of 0 rather than -100 shows that the entry is still cached: letting go does not free
  // the texture, the clear below does.
  EXPECT_EQ(RefNum("ui/icons@hero"), 0) << "disposal releases through the count";
  LoaderImageSource::ClearCache(false);
  EXPECT_TRUE(texture->destroyed()) << "no holder left: the clear frees it";

  // Let go before the answer: the late picture is cached uncounted, never shown.
  ExLoader late(core);
  late.setUrl("ui/icons@hero");
  late.setUrl("");
  Tick(20);
  EXPECT_EQ(late.texture(), nullptr);
  // Both outcomes pass: 0 if the late picture was cached without a holder, -100 if there is no
  // entry. A positive count would mean that a loader which had moved on still holds it.
  EXPECT_LE(RefNum("ui/icons@hero"), 0);
}

TEST_F(ExUIPackageTest, AScriptOpensCountsAndRemovesPackages) {
  // The binding list is one instance for the whole process, so bindings left by other tests are
  // dropped before these are registered. BindAll must follow the registrations to include them.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  gui::RegisterGuiLuaBindings();
  Tessaro::RegisterUi();
  lua::State state;
  lua::BindingList::Instance().BindAll(state);
  // Two creates make the count 2, so the two removals return false and then true. "Main" is then
  // added again and removed by RemovePackageAll, which spares "Solo". Only a was put on the root,
  // and its width is read after its package has gone.
  auto results = state.DoString(R"(
    local P = Tessaro.ExUIPackage
    P.AddPackage("Main")
    local a = P.CreateObject("Main", "star")
    local b = P.CreateObject("Main", "star")
    UI.Root.inst:AddChild(a)
    local first, second = P.RemovePackage("Main"), P.RemovePackage("Main")
    P.AddPackage("Main")
    P.AddPackage("Solo", false)
    P.RemovePackageAll({"Solo"})
    return a.width, first, second, P.IsLoaded("Main"), P.IsLoaded("Solo"), UI.Root.inst.numChildren
  )", "=packages");
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would skip
  // it.
  lua::BindingList::Instance().Clear();
  ASSERT_EQ(results.size(), 6u);
  EXPECT_EQ(results[0].AsNumber(), 16);
  EXPECT_FALSE(results[1].AsBool());
  EXPECT_TRUE(results[2].AsBool());
  EXPECT_FALSE(results[3].AsBool());
  EXPECT_TRUE(results[4].AsBool());
  EXPECT_EQ(results[5].AsNumber(), 1) << "objects of a removed package stay, drawing nothing";
}

}  // namespace
