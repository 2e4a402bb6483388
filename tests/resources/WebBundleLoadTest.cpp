/*
 * Loads bundles by URL from a loopback server and checks caching, reference counts and release.
 * Setup serves the bytes of ui/common over HTTP, while its dependency shader/base and the manifest
 * lie in the packaged folder. Load drives frames and network until the answer arrives. The
 * server's request count then tells a cache hit from a download.
 */
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/support/LoopbackHttpServer.h"

using namespace restest;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Member functions and the server's handler share served, so a test can change what the server
// sends.
struct WebBundleLoadTest : ResourceFixture {
  testsupport::LoopbackHttpServer http;
  std::string served;

  // The manifest must be on disk before Initialize reads it, and the route is added before the
  // server starts.
  void SetUp() override {
    engine::AssetBundleWriter web("ui/common");
    web.AddTemplate("common", {{"name", "common"}});
    auto bytes = web.ToBytes();
    served.assign(bytes.begin(), bytes.end());
    Bundle("shader/base");  // a local dependency of the web bundle
    std::vector<engine::AssetBundleManifest::Entry> entries = {
        {"ui/common", engine::Hash128::Compute(served), {"shader/base"}, {"shader/base"}},
        {"shader/base", engine::Hash128::Compute("x"), {}, {}}};
    // The fixture's Manifest helper hashes bundle names; here the entry for ui/common has to carry
    // the hash of the bytes actually served.
    engine::AssetBundleWriter manifest("StreamingAssets");
    manifest.AddManifest(entries);
    ASSERT_TRUE(manifest.WriteTo(Packaged() + "StreamingAssets"));
    Initialize();
    // The route is lower case although the tests ask for /StreamingAssets/, so it matches only
    // because the loader lowers the path before sending. The handler reads served at each request,
    // not a copy taken here.
    http.server().Get("/streamingassets/ui/common", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(served, "application/octet-stream");
    });
    http.Start();
  }

  // Waits and ticks for up to 1000 rounds, since a web load needs both network progress and
  // frames.
  Answer Load(const std::string& url) {
    Answer answer;
    assets.LoadPrefab(url, {"common"}, Into(answer));
    for (int i = 0; i < 1000 && !answer.called; ++i) {
      engine::WebRequestSystem::Get().Wait(2);
      Tick();
    }
    EXPECT_TRUE(answer.called) << url;
    return answer;
  }
};

TEST_F(WebBundleLoadTest, VersionedUrlIsCachedByVersionAndReleasedByItsUrl) {
  const auto url = http.url("/StreamingAssets/ui/common?ver=12");
  auto first = Load(url);
  ASSERT_TRUE(first.bundle);
  EXPECT_EQ(http.requests(), 1);
  EXPECT_EQ(Count("ui/common"), 1) << "recorded under its bundle name";
  EXPECT_EQ(Count("shader/base"), 1) << "dependencies come from the bundle folders";

  // The URL, version query included, leads back to the record kept under ui/common; closing that
  // one also releases its dependency.
  registry.UnloadAssetBundle(url, false);
  EXPECT_FALSE(EngineHasOpen("ui/common")) << "released by the URL it was loaded with";
  EXPECT_FALSE(EngineHasOpen("shader/base"));

  // The bundle is closed by now, so this load has to fetch its bytes again, from the cache or from
  // the server.
  auto again = Load(url);
  ASSERT_TRUE(again.bundle);
  EXPECT_EQ(http.requests(), 1) << "a version cache hit sends nothing";
}

TEST_F(WebBundleLoadTest, UnversionedUrlUsesTheNameAndHashCache) {
  const auto url = http.url("/StreamingAssets/ui/common");
  ASSERT_TRUE(Load(url).bundle);
  registry.UnloadAssetBundle(url, false);
  ASSERT_TRUE(Load(url).bundle);
  EXPECT_EQ(http.requests(), 1);

  // The server now has other bytes than the manifest's hash: the cached copy of
  // that hash is still the one used.
  served = "changed";
  // The open bundle has to go first; otherwise the next load could be answered from memory and
  // prove nothing about the cache.
  registry.UnloadAssetBundle(url, false);
  ASSERT_TRUE(Load(url).bundle);
  EXPECT_EQ(http.requests(), 1);
}

TEST_F(WebBundleLoadTest, FailedDownloadRecordsNothingAndIsTriedAgain) {
  LogCapture log;
  const auto url = http.url("/StreamingAssets/ui/missing?ver=1");
  auto failed = Load(url);
  EXPECT_FALSE(failed.bundle);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>ui/missing"));
  EXPECT_EQ(registry.loaded().count("ui/missing"), 0u);
  Load(url);
  // Two loads gave two requests: a failure is not remembered.
  EXPECT_EQ(http.requests(), 2);
}

TEST_F(WebBundleLoadTest, QueryKeysAfterTheVersionAreIgnored) {
  // Only ver=3 counts as the version; the trailing t=1 must not make the URL unreadable.
  auto answer = Load(http.url("/StreamingAssets/ui/common?ver=3&t=1"));
  EXPECT_TRUE(answer.bundle);
}

}  // namespace
