/*
 * Checks the registry that counts references to open bundles and opens and closes their
 * dependencies with them. A load opens the dependencies first, counts each once for its dependent,
 * and adds one to the bundle for each request served; a release takes one off and gives the
 * dependencies back. Most tests use bundles a and b, which both need d, and compare three views
 * after each step: the counts, what the engine has open, and the log. ChainTest's tests write
 * their own manifests, for chains, cycles and missing or competing manifests.
 */
#include "tests/resources/ResourceFixture.h"

using namespace restest;
using engine::LogCapture;
using engine::LogLevel;

namespace {

struct BundleRegistryTest : ResourceFixture {
  void SetUp() override {
    Bundle("a");
    Bundle("b");
    Bundle("d");
    Manifest({{"a", {"d"}}, {"b", {"d"}}, {"d", {}}});
    Initialize();
  }
  // Asks for the asset named like the last part of the bundle path and ticks until the answer is
  // there. For ui/mid that is mid; for a, rfind gives npos, and npos + 1 wraps to 0, which keeps
  // the whole name.
  Answer Load(const std::string& bundle) {
    Answer answer;
    assets.LoadPrefab(bundle, {bundle.substr(bundle.rfind('/') + 1)}, Into(answer));
    EXPECT_TRUE(TickUntil([&] { return answer.called; })) << bundle;
    return answer;
  }
};

TEST_F(BundleRegistryTest, InitializeReadsTheManifestAndHoldsItsBundle) {
  ASSERT_TRUE(registry.manifest());
  // The manifest's own bundle isn't in the list, though it is open and holds one reference.
  EXPECT_EQ(registry.allManifest(), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(Count("StreamingAssets"), 1);
}

TEST_F(BundleRegistryTest, SharedDependencyIsCountedPerDependentAndClosedByTheLast) {
  EXPECT_TRUE(Load("a").bundle);
  EXPECT_EQ(Count("a"), 1);
  EXPECT_EQ(Count("d"), 1);
  EXPECT_TRUE(Load("b").bundle);
  // One for a and one for b. The first release below takes d down to 1 and leaves it open; only
  // the second closes it.
  EXPECT_EQ(Count("d"), 2);

  LogCapture log;
  registry.UnloadAssetBundle("a", false);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "a has been unloaded successfully"));
  EXPECT_FALSE(EngineHasOpen("a"));
  EXPECT_EQ(Count("d"), 1);
  EXPECT_TRUE(EngineHasOpen("d"));
  // The capital letter is deliberate input: releases find the bundle in any letter case.
  registry.UnloadAssetBundle("B", false);
  EXPECT_FALSE(EngineHasOpen("b"));
  EXPECT_FALSE(EngineHasOpen("d"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "d has been unloaded successfully"));
}

// A dependency closed on its own (an engine-wide unload of one bundle) must not keep
// its dependent open for good: the dependent is still released by name.
TEST_F(BundleRegistryTest, ABundleWhoseDependencyClosedOnItsOwnIsStillReleased) {
  EXPECT_TRUE(Load("a").bundle);
  engine::AssetBundle::Find("d")->Unload(false);
  ASSERT_FALSE(EngineHasOpen("d"));
  EXPECT_EQ(registry.GetLoadedAssetBundle("a"), nullptr) << "not usable without d";
  LogCapture log;
  // The record of a must be found without asking whether its dependencies are open; the lookup
  // above answers none, yet the release has to go through.
  registry.UnloadAssetBundle("a", false);
  EXPECT_FALSE(EngineHasOpen("a"));
  EXPECT_EQ(Count("a"), -100);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "a has been unloaded successfully"));
  EXPECT_TRUE(Load("a").bundle) << "and loads again, with d";
  EXPECT_EQ(Count("d"), 1);
}

TEST_F(BundleRegistryTest, DirectAndDependencyRequestsOfOneFrameOpenTheBundleOnce) {
  LogCapture log;
  const auto before = Opens();
  Answer a, d;
  assets.LoadPrefab("a", {"a"}, Into(a));
  assets.LoadPrefab("d", {"d"}, Into(d));  // joins the list of d's load as a dependency
  ASSERT_TRUE(TickUntil([&] { return a.called && d.called; }));
  EXPECT_TRUE(a.bundle);
  EXPECT_TRUE(d.bundle) << "a request that joined a dependency's list is served";
  // One open for a and one for d, although d was wanted twice in the same frame.
  EXPECT_EQ(Opens() - before, 2u);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Count("d"), 2) << "one for a, one for the direct request";
}

TEST_F(BundleRegistryTest, DependentLoadWaitsForADependencyUnderWay) {
  engine::AssetBundleSystem::Get().HoldOpens("/d");
  Answer d, a;
  assets.LoadPrefab("d", {"d"}, Into(d));
  // Lets d's load get under way before a asks for it, so a meets a load it did not start itself.
  Tick(3);
  assets.LoadPrefab("a", {"a"}, Into(a));
  Tick(100);  // two seconds: a waits as long as d's load is under way
  EXPECT_FALSE(a.called);
  engine::AssetBundleSystem::Get().ReleaseOpens("/d");
  ASSERT_TRUE(TickUntil([&] { return a.called; }, 75)) << "a resumes within 1.5 s of d opening";
  EXPECT_TRUE(d.bundle);
  EXPECT_TRUE(a.bundle);
  // One reference from d's own request and one as the dependency of a.
  EXPECT_EQ(Count("d"), 2);
}

TEST_F(BundleRegistryTest, DependencyThatFailsFailsItsDependentsInsteadOfHanging) {
  // The manifest still names d, so its load starts and then fails for want of the file.
  std::filesystem::remove(Packaged() + "d");
  LogCapture log;
  Answer a, b;
  assets.LoadPrefab("a", {"a"}, Into(a));
  assets.LoadPrefab("b", {"b"}, Into(b));  // waits on d's load, which a started
  ASSERT_TRUE(TickUntil([&] { return a.called && b.called; }));
  EXPECT_FALSE(a.bundle);
  EXPECT_FALSE(b.bundle);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>a"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>b"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "The dependency d of a could not be loaded"));
  EXPECT_EQ(Count("a"), -100);
  // The failed entries must be gone; if they stayed, the load at the end would join a list that
  // nobody serves any more.
  EXPECT_FALSE(core.requests().Contains("a"));
  EXPECT_FALSE(core.requests().Contains("b"));

  Bundle("d");  // the download arrives: asking again works
  EXPECT_TRUE(Load("a").bundle);
}

TEST_F(BundleRegistryTest, ReleaseWhileARequestIsPendingLeavesTheBundleOpenUntilLater) {
  EXPECT_TRUE(Load("a").bundle);
  Answer again;
  assets.LoadPrefab("a", {"a"}, Into(again));  // an entry for a now exists
  // The count goes from 1 through 0 to -1, but the pending entry keeps the bundle from being
  // closed. Serving the request adds one, which gives 0, and the next release then closes it.
  registry.UnloadAssetBundle("a", false);
  registry.UnloadAssetBundle("a", false);
  EXPECT_TRUE(EngineHasOpen("a"));
  EXPECT_LE(Count("a"), 0);
  ASSERT_TRUE(TickUntil([&] { return again.called; }));
  EXPECT_EQ(Count("a"), 0) << "the served request adds its one";
  registry.UnloadAssetBundle("a", false);
  EXPECT_FALSE(EngineHasOpen("a"));
}

TEST_F(BundleRegistryTest, SecondReleaseClosesTheBundleOnly) {
  Answer one, two;
  assets.LoadPrefab("a", {"a"}, Into(one));
  assets.LoadPrefab("a", {"a"}, Into(two));
  ASSERT_TRUE(TickUntil([&] { return one.called && two.called; }));
  EXPECT_EQ(Count("a"), 2);
  // A dependency is counted once for each dependent bundle and not for each request, so two
  // requests for a still give d only 1.
  EXPECT_EQ(Count("d"), 1);
  registry.UnloadAssetBundle("a", false);
  EXPECT_EQ(Count("a"), 1);
  EXPECT_FALSE(EngineHasOpen("d")) << "the first release already gives back the dependencies";
  // The dependency record goes with the first release, so the second finds none and can't take d's
  // count down twice.
  EXPECT_EQ(registry.dependencies().count("a"), 0u);
  registry.UnloadAssetBundle("a", false);
  EXPECT_FALSE(EngineHasOpen("a"));
}

TEST_F(BundleRegistryTest, ReleaseFromInsideACallbackKeepsTheBundleOpen) {
  EXPECT_TRUE(Load("a").bundle);
  ASSERT_EQ(Count("a"), 1);
  bool called = false;
  // The count is raised after the callback has run, so the release inside takes it from 1 to 0 for
  // a moment. The bundle stays open because its request is still being served, and ends at 1
  // again.
  assets.LoadPrefab("a", {"a"}, Tessaro::BundleLoadCallback([&](engine::AssetBundle*, const Tessaro::ObjectArray&,
                                                                  const std::string&) {
                      called = true;
                      registry.UnloadAssetBundle("a", false);
                    }));
  ASSERT_TRUE(TickUntil([&] { return called; }));
  EXPECT_TRUE(EngineHasOpen("a"));
  EXPECT_EQ(Count("a"), 1) << "down one in the callback, up one for the served request";
  EXPECT_FALSE(EngineHasOpen("d")) << "its dependencies were released";
}

TEST_F(BundleRegistryTest, ReopenedDependencyAfterASeparateRelease) {
  EXPECT_TRUE(Load("a").bundle);
  // Closes d alone and leaves the record of a as it is, so a is open while its dependency is not.
  registry.UnloadAssetBundleInternal("d", false);  // d closes under a
  EXPECT_FALSE(registry.GetLoadedAssetBundle("a")) << "a without d is not usable";
  LogCapture log;
  EXPECT_TRUE(Load("a").bundle) << "only d is opened again";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  // The new d is counted for a again, from nothing to 1.
  EXPECT_EQ(Count("d"), 1);
}

TEST_F(BundleRegistryTest, SynchronousOpenWithDependencies) {
  // This path opens the bundle and its dependencies at once, without ticks, and adds no reference
  // to either, so both counts are 0.
  auto* info = registry.LoadABFromFile("a", false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->m_ReferencedCount, 0);
  EXPECT_TRUE(EngineHasOpen("d"));
  EXPECT_EQ(Count("d"), 0);
  EXPECT_EQ(registry.LoadABFromFile("a", false), info) << "an open bundle is answered as it is";
  registry.UnloadAssetBundle("a", false);
  EXPECT_FALSE(EngineHasOpen("a")) << "the first release closes a synchronously opened bundle";

  // A bundle that cannot be opened records nothing and answers none.
  EXPECT_EQ(registry.LoadABFromFile("ghost", false), nullptr);
  EXPECT_EQ(registry.loaded().count("ghost"), 0u);
  Bundle("ghost");
  EXPECT_TRUE(registry.LoadABFromFile("ghost", false)) << "and can be opened once the file is there";
}

TEST_F(BundleRegistryTest, UnloadAllBetweenStartUpHalvesDropsTheRecords) {
  EXPECT_TRUE(Load("a").bundle);
  // The engine closes everything without telling the registry, whose records now point to closed
  // bundles. Initialize has to drop them before it loads the new manifest; otherwise the old
  // manifest bundle would be taken as still open.
  engine::AssetBundle::UnloadAllAssetBundles(false);
  Manifest({{"a", {}}, {"b", {}}, {"d", {}}, {"e", {}}});
  LogCapture log;
  Initialize();
  EXPECT_EQ(registry.allManifest().size(), 4u) << "the manifest is read afresh";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(Count("StreamingAssets"), 1);
  EXPECT_EQ(Count("a"), -100);
  EXPECT_TRUE(Load("a").bundle);
}

// Starts with no bundles and no manifest, so each test writes what it needs before calling
// Initialize.
struct ChainTest : ResourceFixture {};

TEST_F(ChainTest, ThreeLevelChainClosesWhole) {
  Bundle("ui/top");
  Bundle("ui/mid");
  Bundle("ui/low");
  Manifest({{"ui/top", {"ui/low", "ui/mid"}}, {"ui/mid", {"ui/low"}}, {"ui/low", {}}});
  Initialize();
  Answer top;
  assets.LoadPrefab("top", {"top"}, Into(top));  // a short name, found through the manifest
  ASSERT_TRUE(TickUntil([&] { return top.called; }));
  ASSERT_TRUE(top.bundle);
  // One reference comes from top and one from mid. Releasing top takes low to 1 and closes mid,
  // and closing mid gives back its own reference, which closes low.
  EXPECT_EQ(Count("ui/low"), 2);
  EXPECT_EQ(Count("ui/mid"), 1);
  registry.UnloadAssetBundle("ui/top", false);
  EXPECT_FALSE(EngineHasOpen("ui/top"));
  EXPECT_FALSE(EngineHasOpen("ui/mid"));
  EXPECT_FALSE(EngineHasOpen("ui/low"));
}

TEST_F(ChainTest, ManifestCycleIsReportedAndFailsTheLoad) {
  Bundle("x");
  Bundle("y");
  Manifest({{"x", {"y"}}, {"y", {"x"}}});
  Initialize();
  LogCapture log;
  Answer x;
  assets.LoadPrefab("x", {"x"}, Into(x));
  ASSERT_TRUE(TickUntil([&] { return x.called; }));
  EXPECT_FALSE(x.bundle);
  // The path starts at the bundle asked for and ends where a name comes up again. The synchronous
  // open below has its own way through the dependencies and must stop at the cycle too, instead of
  // recursing without end.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Dependency cycle in the bundle manifest: x -> y -> x; x is not loaded"));
  EXPECT_EQ(registry.LoadABFromFile("y", false), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Dependency cycle in the bundle manifest: y -> x -> y; y is not loaded"));
}

TEST_F(ChainTest, MissingManifestStillCallsInitOk) {
  LogCapture log;
  Initialize();
  EXPECT_FALSE(registry.manifest());
  EXPECT_TRUE(registry.allManifest().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>StreamingAssets"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "no AssetBundleManifest could be read from the bundle StreamingAssets"));
  // The file is there, but with no manifest the name can't be resolved, so the request is answered
  // without a bundle.
  Bundle("solo");
  Answer solo;
  assets.LoadPrefab("solo", {"solo"}, Into(solo));
  ASSERT_TRUE(TickUntil([&] { return solo.called; }));
  EXPECT_FALSE(solo.bundle) << "short names need the manifest";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GetRealAssetPath Error:>>solo"));
}

TEST_F(ChainTest, DownloadedManifestWinsOverThePackagedOne) {
  // Both places hold a manifest with different names, so the list shows which one was read; the
  // two are not merged, and one bundle is held.
  Manifest({{"packaged", {}}});
  Manifest({{"downloaded", {}}}, Downloaded());
  Initialize();
  EXPECT_EQ(registry.allManifest(), (std::vector<std::string>{"downloaded"}));
  EXPECT_EQ(Count("StreamingAssets"), 1);
}

}  // namespace
