/*
 * Fetches an asset bundle from a loopback server and checks when the copy in the on-disk cache is
 * used instead. Each test asks for the same path under different cache options and counts the
 * requests that reached the server, which tells a cache hit from a download. The cache lives under
 * the engine's persistent data path, pointed here at a temporary folder, so tests can also look at
 * or plant cached files directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/assets/BundleCache.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/web/WebBundleRequest.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

using namespace engine;
using Mode = WebBundleRequest::Cache;

namespace {

struct WebBundleRequestTest : testing::Test {
  testsupport::TempDir dir;
  // Folders() reads dir while the engine is being built, so dir must be declared first. It is then
  // also destroyed last, after the engine that uses the folder.
  Engine engine{Folders()};
  testsupport::LoopbackHttpServer http;
  std::string bundleBytes;

  ApplicationInfo Folders() {
    ApplicationInfo info;
    info.persistentDataPath = dir.str();
    return info;
  }

  void SetUp() override {
    AssetBundleWriter w("ui/common");
    w.AddText("hello", "hi");
    auto bytes = w.ToBytes();
    bundleBytes.assign(bytes.begin(), bytes.end());
    // The handler reads bundleBytes when a request comes in, so the member must stay unchanged
    // while the server runs.
    http.server().Get("/StreamingAssets/ui/common", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(bundleBytes, "application/octet-stream");
    });
    http.Start();
  }

  std::shared_ptr<WebBundleRequest> Fetch(const std::string& path, WebBundleRequest::Options options) {
    auto r = WebBundleRequest::Get(http.url(path), std::move(options));
    // Transfers finish inside Tick, so each round waits briefly for the network and then runs a
    // frame. The round limit makes a stuck request fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 2000 && !r->isDone(); ++i) {
      WebRequestSystem::Get().Wait(5);
      engine.Tick(0.02f);
    }
    EXPECT_TRUE(r->isDone());
    return r;
  }
  static WebBundleRequest::Options Version(uint32_t v) { return {Mode::ByVersion, v, {}, {}}; }
  WebBundleRequest::Options Hashed(Hash128 h) { return {Mode::ByNameAndHash, 0, "ui/common", h}; }
  Hash128 RightHash() const { return Hash128::Compute(bundleBytes); }
};

TEST_F(WebBundleRequestTest, VersionCacheHitSendsNothing) {
  auto first = Fetch("/StreamingAssets/ui/common", Version(12));
  ASSERT_TRUE(first->assetBundle());
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(first->assetBundle()->LoadAsset<TextAsset>("hello")->text(), "hi");
  first->assetBundle()->Unload(false);
  EXPECT_EQ(http.requests(), 1);

  // Made without Fetch, which would tick until the request is done and hide whether a cache hit
  // completes inside the call.
  auto again = WebBundleRequest::Get(http.url("/StreamingAssets/ui/common"), Version(12));
  EXPECT_FALSE(again->isDone()) << "a cache hit completes on a later frame";
  engine.Tick(0.02f);
  ASSERT_TRUE(again->isDone());
  ASSERT_TRUE(again->assetBundle());
  EXPECT_TRUE(again->fromCache());
  EXPECT_EQ(http.requests(), 1);
  again->assetBundle()->Unload(false);

  // Version 13 misses the cache although 12 is stored, hence the second request. Storing 13 also
  // removes 12, which the file check below confirms.
  auto newer = Fetch("/StreamingAssets/ui/common", Version(13));
  ASSERT_TRUE(newer->assetBundle());
  EXPECT_EQ(http.requests(), 2);
  BundleCache cache = BundleCache::ForApplication();
  EXPECT_FALSE(std::filesystem::exists(cache.PathOf(BundleCache::ByVersion(http.url("/StreamingAssets/ui/common"), 12))))
      << "the older version is dropped";
}

TEST_F(WebBundleRequestTest, NameAndHashCacheChecksTheBytes) {
  auto first = Fetch("/StreamingAssets/ui/common", Hashed(RightHash()));
  ASSERT_TRUE(first->assetBundle());
  first->assetBundle()->Unload(false);
  auto second = Fetch("/StreamingAssets/ui/common", Hashed(RightHash()));
  EXPECT_TRUE(second->fromCache());
  EXPECT_EQ(http.requests(), 1);
  second->assetBundle()->Unload(false);

  // The cache has nothing under this hash, so the bytes are downloaded, and only then do they fail
  // the comparison.
  auto wrong = Fetch("/StreamingAssets/ui/common", Hashed(Hash128::Compute("other")));
  EXPECT_FALSE(wrong->assetBundle());
  EXPECT_EQ(wrong->result(), WebRequestResult::DataProcessingError);
  EXPECT_EQ(wrong->error(), "the downloaded bundle does not match its manifest hash");

  // A hash the manifest does not know is never cached.
  Fetch("/StreamingAssets/ui/common", Hashed(Hash128()))->assetBundle()->Unload(false);
  Fetch("/StreamingAssets/ui/common", Hashed(Hash128()))->assetBundle()->Unload(false);
  // One for the first fetch, none for the cached one, one for the wrong hash and one for each of
  // the two fetches with a default hash.
  EXPECT_EQ(http.requests(), 4);
}

TEST_F(WebBundleRequestTest, FailuresAreToldAndNothingIsCached) {
  auto missing = Fetch("/StreamingAssets/ui/nope", Version(1));
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(missing->assetBundle());
  // The same failing request again: a second hit on the server shows that the failure was not
  // stored.
  Fetch("/StreamingAssets/ui/nope", Version(1));
  EXPECT_EQ(http.requests(), 2);

  // A damaged cached copy is dropped and fetched again.
  BundleCache cache = BundleCache::ForApplication();
  auto key = BundleCache::ByVersion(http.url("/StreamingAssets/ui/common"), 5);
  // Three bytes that are no bundle, stored under the very key that the version 5 fetch looks up.
  ASSERT_TRUE(cache.Store(key, std::vector<uint8_t>{1, 2, 3}));
  auto healed = Fetch("/StreamingAssets/ui/common", Version(5));
  ASSERT_TRUE(healed->assetBundle());
  EXPECT_EQ(http.requests(), 3);
  // The fresh download has replaced the planted three bytes under the same key.
  EXPECT_EQ(cache.Read(key)->size(), bundleBytes.size());
}

TEST_F(WebBundleRequestTest, PlainModeAlwaysFetches) {
  Fetch("/StreamingAssets/ui/common", {})->assetBundle()->Unload(false);
  Fetch("/StreamingAssets/ui/common", {})->assetBundle()->Unload(false);
  EXPECT_EQ(http.requests(), 2);
  // Plain mode does not even create the cache folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "BundleCache"));
}

}  // namespace
