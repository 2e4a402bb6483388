#pragma once
// A host test with bundle folders in a temporary directory, the "GameManager" host
// object and the resource manager registered with the facade.

#include <functional>
#include <string>
#include <vector>

#include "core/ManagerName.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "resources/ResourceManager.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/TempDir.h"

namespace testsupport {

class BundleHostTest : public HostTest {
 protected:
  BundleHostTest() {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str() + "/persistent";
    info.streamingAssetsPath = dir.str() + "/streaming";
    MakeEngine(info);
    host = Engine().CreateSceneObject("GameManager");
    AppFacade::Instance().AddManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource);
  }
  // Writes a packaged bundle.
  void WriteBundle(const engine::AssetBundleWriter& bundle) {
    EXPECT_TRUE(bundle.WriteTo(dir.str() + "/streaming/" + bundle.bundleName()));
  }
  // Writes the manifest bundle listing the names (no dependencies) and reads it, so
  // short bundle names resolve.
  void InitializeManifest(const std::vector<std::string>& names) {
    std::vector<engine::AssetBundleManifest::Entry> entries;
    for (auto& name : names) entries.push_back({name, engine::Hash128::Compute(name), {}, {}});
    engine::AssetBundleWriter manifest("StreamingAssets");
    manifest.AddManifest(entries);
    WriteBundle(manifest);
    bool done = false;
    AppFacade::Instance()
        .GetManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource)
        ->Initialize("StreamingAssets", std::function<void()>([&] { done = true; }));
    EXPECT_TRUE(TickUntil([&] { return done; }));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine().Tick(0.02f);
  }

  TempDir dir;
  engine::SceneObject* host = nullptr;
};

}  // namespace testsupport
