/*
 * Runs the resource manager inside a started application, over bundles and loose files that each
 * test writes to a temporary folder. The fixture points the engine's paths into that folder,
 * starts the facade and fetches the manager from it. Bundles go under streaming and built-in
 * resources under data/Resources, and they must be on disk before the call that reads them. Only
 * the first test initializes a manifest; the others go through the static helpers or load built-in
 * files directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/startup/AppFacade.h"
#include "core/ManagerName.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "resources/BundleUri.h"
#include "resources/EffectLoader.h"
#include "resources/MaskInfo.h"
#include "resources/ObjRes.h"
#include "resources/Registration.h"
#include "resources/ResourceManager.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/TempDir.h"

using Tessaro::ResourceManager;

namespace {

class ResourceManagerTest : public testsupport::HostTest {
 protected:
  // The order matters: the component types are registered and the engine is made before StartUp
  // runs, and the manager can be fetched only after it.
  ResourceManagerTest() {
    Tessaro::RegisterResourcesComponents();
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    info.dataPath = dir.str() + "/data";
    MakeEngine(info);
    // The first test expects the manager to sit on this object, so it is created before StartUp.
    Engine().CreateSceneObject("GameManager");
    AppFacade::Instance().StartUp();
    manager = AppFacade::Instance().GetManager<ResourceManager>(Tessaro::ManagerName::Resource);
  }
  // The bundle's own name is its path under the streaming folder, so fx/common lands in
  // streaming/fx/common.
  void Write(engine::AssetBundleWriter& w) { ASSERT_TRUE(w.WriteTo(dir.str() + "/streaming/" + w.bundleName())); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) Engine().Tick(0.02f);
  }

  testsupport::TempDir dir;
  ResourceManager* manager = nullptr;
};

// Follows one bundle from the manifest through a synchronous load to its release.
TEST_F(ResourceManagerTest, StartUpAddsItAndItReadsTheManifest) {
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->sceneObject()->name(), "GameManager");
  engine::AssetBundleWriter fx("fx/common");
  fx.AddTemplate("fx@spark", {{"name", "spark"}});
  Write(fx);
  engine::AssetBundleWriter root("StreamingAssets");
  // The manifest lists fx/common with no dependencies, so opening it needs no other bundle.
  std::vector<engine::AssetBundleManifest::Entry> entries = {{"fx/common", engine::Hash128::Compute("f"), {}, {}}};
  root.AddManifest(entries);
  Write(root);

  bool ok = false;
  manager->Initialize("StreamingAssets", std::function<void()>([&] { ok = true; }));
  // Initialize answers through its callback in a later frame; ten frames are the limit.
  for (int i = 0; i < 10 && !ok; ++i) Tick();
  ASSERT_TRUE(ok);
  ASSERT_TRUE(manager->assetBundleManifest());
  EXPECT_EQ(manager->allManifest(), (std::vector<std::string>{"fx/common"}));
  // A bare last segment in any case resolves to the full, lower-case bundle name.
  EXPECT_EQ(manager->GetRealAssetPath("COMMON"), "fx/common");

  // The synchronous path takes a URI with the full bundle path.
  auto* info = manager->LoadABFromFile("FX/Common@spark");
  // Both the case and the asset part after @ are dropped: FX/Common@spark finds the record of
  // fx/common.
  ASSERT_TRUE(info);
  // Opening a bundle this way adds no reference, so the single unload below is enough to close it.
  EXPECT_EQ(info->m_ReferencedCount, 0);
  engine::LogCapture log;
  // The short name is resolved to fx/common here too, as the logged name shows.
  manager->UnloadAssetBundle("common");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "fx/common has been unloaded successfully"));
  EXPECT_TRUE(manager->loadedAssetBundles().count("fx/common") == 0);
}

TEST_F(ResourceManagerTest, EffectLoaderPutsItsEffectsUnderItself) {
  engine::AssetBundleWriter fx("fx/common");
  fx.AddTemplate("spark", {{"name", "spark"}, {"position", {1, 2, 0}}});
  // The second effect names a bundle that was never written. It stays in the Effects list, yet
  // yields no child.
  fx.AddTemplate("holder", {{"name", "holder"},
                            {"components", {{{"type", "EffectLoader"}, {"Effects", {"fx/common@spark", "fx/none@x"}}}}}});
  Write(fx);
  // This test never calls Initialize, so the bundle is opened through the static helper, without a
  // manifest.
  auto* bundle = Tessaro::Util::LoadABFromFile("fx/common");
  ASSERT_TRUE(bundle);
  auto* holder = bundle->LoadAsset<engine::SceneObject>("holder");
  ASSERT_TRUE(holder);
  ASSERT_EQ(holder->GetComponent<EffectLoader>()->Effects.size(), 2u);
  auto* parent = Engine().CreateSceneObject("parent");
  // A parent away from the origin tells world placement from local: an effect placed relative to
  // it would be shifted by 10 on x instead of staying at (1, 2, 0).
  parent->transform()->setPosition({10, 0, 0});
  auto* instance = Engine().Instantiate(*holder, parent);
  // Two effects are listed but one child appears: the missing bundle is skipped without spoiling
  // the other.
  ASSERT_EQ(instance->children().size(), 1u);
  auto* spark = instance->children()[0].get();
  EXPECT_EQ(spark->name(), "spark(Clone)");
  EXPECT_EQ(spark->transform()->position(), (engine::Vector3{1, 2, 0})) << "its world placement is kept";
}

// Assets are asked for without their extension, and the requested type picks among the files of
// that name.
TEST_F(ResourceManagerTest, BuiltInResourcesAreLooseFilesUnderTheDataFolder) {
  testsupport::TempDir& d = dir;
  engine::ImageRGBA8 image(4, 2);
  auto png = engine::EncodePng(image);
  d.Write("data/Resources/BundleResources/ui/Common.png", std::string(png.begin(), png.end()));
  // The sidecar cuts one sprite, Btn, out of the 4 by 2 picture; sprite names keep their case just
  // as paths do.
  d.Write("data/Resources/BundleResources/ui/Common.sprites.json", R"([{"name":"Btn","rect":[0,0,2,2]}])");
  d.Write("data/Resources/BundleResources/ui/readme.txt", "hello");
  EXPECT_EQ(Tessaro::Util::LoadAsset<engine::Texture2D>("BundleResources/ui/Common")->width(), 4);
  EXPECT_EQ(Tessaro::Util::LoadAsset<engine::Texture2D>("BundleResources/ui/common"), nullptr) << "case kept";
  EXPECT_EQ(Tessaro::Util::LoadAllAsset<engine::Sprite>("BundleResources/ui/Common").size(), 1u);
  EXPECT_TRUE(Tessaro::Util::LoadSubAsset<engine::Sprite>("BundleResources/ui/Common", "Btn"));
  EXPECT_FALSE(Tessaro::Util::LoadSubAsset<engine::Sprite>("BundleResources/ui/Common", "btn"));
  auto* text = dynamic_cast<engine::TextAsset*>(manager->Load("BundleResources/ui/readme"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");
  // A path that climbs out of the resource folder answers null, like a missing asset.
  EXPECT_EQ(manager->Load("../../etc/passwd"), nullptr);
}

// Plain records: the constructor arguments are stored unchanged, non-ASCII text included.
TEST(ObjRecords, HoldWhatTheyAreGiven) {
  Tessaro::ObjRes res("car", "model/car@car");
  MaskInfo mask("中文", "mask", "ui/mask@m");
  EXPECT_EQ(res.Name, "car");
  EXPECT_EQ(res.Path, "model/car@car");
  EXPECT_EQ(mask.cn_name, "中文");
  EXPECT_EQ(mask.path, "ui/mask@m");
}

}  // namespace
