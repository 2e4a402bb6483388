/*
 * Checks the text rules for bundle names: short names resolved through the manifest's list, web
 * addresses split into bundle, version and address, and picture addresses turned into flat names.
 * Each test feeds rows of input to one function and compares the results, with no bundle opened.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/BundleNames.h"

using namespace Tessaro::bundlenames;

TEST(GetRealAssetPath, ResolvesShortNamesThroughTheManifest) {
  engine::Engine engine;
  const std::vector<std::string> manifest = {"ui/common", "fx/common", "model/npc/npc", "single"};
  struct Row {
    std::string_view name, expected;
  };
  const Row rows[] = {
      {"StreamingAssets", "StreamingAssets"},
      {"common", "ui/common"},
      {"NPC", "model/npc/npc"},
      {"Model/Npc/Npc", "model/npc/npc"},
      {"single", "single"},
      {"http://s/StreamingAssets/UI/X?ver=1", "http://s/streamingassets/ui/x?ver=1"},
  };
  for (auto& r : rows) EXPECT_EQ(GetRealAssetPath(r.name, manifest), r.expected) << r.name;

  engine::LogCapture log;
  // Only the exact spelling StreamingAssets passes unchanged. Other spellings are lower-cased and
  // looked up, and a miss gives the text "null", not an empty string.
  EXPECT_EQ(GetRealAssetPath("STREAMINGASSETS", manifest), "null");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetRealAssetPath Error:>>streamingassets"));
  EXPECT_EQ(GetRealAssetPath("common", {}), "null") << "no manifest yet: nothing resolves";
}

TEST(ParseBundleName, SplitsWebBundleUrls) {
  struct Row {
    std::string name, url;
    std::string bundle;
    uint32_t ver;
    std::string urlOut;
  };
  // The version key is found in any letter case, and the address is replaced, without its query,
  // only when there is a version; the second row keeps "given" and version 0. Without a
  // streamingassets folder, as in the last row, the whole address becomes the bundle name.
  const Row rows[] = {
      {"http://server/streamingassets/ui/common?ver=12", "given", "ui/common", 12,
       "http://server/streamingassets/ui/common"},
      {"http://server/streamingassets/ui/common", "given", "ui/common", 0, "given"},
      {"http://server/StreamingAssets/ui/common?VER=3&t=1", "given", "ui/common", 3,
       "http://server/StreamingAssets/ui/common"},
      {"http://server/other/ui/common?ver=4294967295", "", "http://server/other/ui/common", 4294967295u,
       "http://server/other/ui/common"},
  };
  for (auto& r : rows) {
    std::string bundle = r.name, url = r.url;
    uint32_t ver = 0;
    ParseBundleName(true, bundle, ver, url);
    EXPECT_EQ(bundle, r.bundle) << r.name;
    EXPECT_EQ(ver, r.ver) << r.name;
    EXPECT_EQ(url, r.urlOut) << r.name;
  }
  std::string bundle = "http://s/streamingassets/a?ver=1", url;
  uint32_t ver = 0;
  ParseBundleName(false, bundle, ver, url);
  EXPECT_EQ(bundle, "http://s/streamingassets/a?ver=1") << "not a web bundle: nothing changes";

  // The version must be all digits and fit 32 bits: 4294967295 passes above, and one more throws
  // here.
  for (std::string bad : {"http://s/a?ver=x", "http://s/a?ver=", "http://s/a?ver=-1", "http://s/a?ver=4294967296",
                          "http://s/a?ver=1x"}) {
    std::string b = bad, u;
    uint32_t v = 0;
    EXPECT_THROW(ParseBundleName(true, b, v, u), std::invalid_argument) << bad;
  }
}

TEST(UrlToABName, JoinsTheLastTwoPathParts) {
  // The query is cut first, so t=5 and t=6 give the same name.
  EXPECT_EQ(UrlToABName("http://server/avatar/10086.jpg?t=5"), "avatar_10086.jpg");
  EXPECT_EQ(UrlToABName("http://server/avatar/10086.jpg?t=6"), "avatar_10086.jpg");
  EXPECT_EQ(UrlToABName("abc"), "abc");
  EXPECT_EQ(UrlToABName("abc?x=1"), "abc");
  // The part after the slash is empty but is still joined, which leaves the underscore at the end.
  EXPECT_EQ(UrlToABName("a/"), "a_");
}
