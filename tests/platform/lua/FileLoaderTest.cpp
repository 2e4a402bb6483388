// The script-file loader: loose files from the search paths and the bundle name rules.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/lua/FileLoader.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FileLoaderTest, BundleNameRules) {
  // The directories are lowercased and joined to "lua" with underscores, while the file name keeps
  // its case. "Common/Tools/Math" gives the key "lua_common_tools" and the asset
  // "Math.lua_64.bytes": a missing ".lua" is added, and "_64" appears for 8-byte pointers but not
  // for 4. A leading slash has no effect.
  struct Case {
    const char* name;
    int pointerSize;
    const char* key;
    const char* asset;
  };
  for (const Case& c : {
           Case{"Update/Patcher.lua", 8, "lua_update", "Patcher.lua_64.bytes"},
           Case{"Main.lua", 8, "lua", "Main.lua_64.bytes"},
           Case{"Common/Tools/Math.lua", 8, "lua_common_tools", "Math.lua_64.bytes"},
           Case{"Common/Tools/Math", 8, "lua_common_tools", "Math.lua_64.bytes"},
           Case{"Logic/player.lua", 4, "lua_logic", "player.lua.bytes"},
           Case{"/Main.lua", 8, "lua", "Main.lua_64.bytes"},
       }) {
    lua::BundleScript where = lua::FileLoader::ScriptLocation(c.name, c.pointerSize);
    EXPECT_EQ(where.key, c.key) << c.name;
    EXPECT_EQ(where.asset, c.asset) << c.name;
  }
  EXPECT_EQ(lua::FileLoader::FallbackKey("lua"), "lua_pivra");
  EXPECT_EQ(lua::FileLoader::FallbackKey("lua_common_tools"), "lua_pivra_common_tools");
  // Only the leading "lua" changes.
  EXPECT_EQ(lua::FileLoader::FallbackKey("lua_lualib"), "lua_pivra_lualib");
}

// Bundles stand in as a map key → asset → script; every read is recorded.
class MapLoader : public lua::FileLoader {
 public:
  // Starts in bundle mode with 8-byte pointers, so the assets looked up end in "_64.bytes".
  MapLoader() : lua::FileLoader(8) { setBundleMode(true); }
  std::map<std::string, std::map<std::string, std::string>> bundles;
  // Mutable because the const read below has to record its attempts.
  mutable std::vector<std::string> tried;

 protected:
  std::optional<std::string> ReadBundledScript(const std::string& key, const std::string& asset) const override {
    // Recorded before the lookup, so misses appear too and the tests can check the order of
    // attempts.
    tried.push_back(key + "/" + asset);
    auto b = bundles.find(key);
    if (b == bundles.end()) return std::nullopt;
    auto a = b->second.find(asset);
    if (a == b->second.end()) return std::nullopt;
    return a->second;
  }
};

TEST(FileLoaderTest, BundleReadsFallBackToThePivraKey) {
  MapLoader loader;
  loader.bundles["lua_pivra"]["Main.lua_64.bytes"] = "pivra main";
  loader.bundles["lua_common_tools"]["Other.lua_64.bytes"] = "x";
  EXPECT_EQ(loader.ReadFile("Main.lua"), "pivra main");
  EXPECT_EQ(loader.tried, (std::vector<std::string>{"lua/Main.lua_64.bytes", "lua_pivra/Main.lua_64.bytes"}));

  loader.tried.clear();
  EXPECT_FALSE(loader.ReadFile("Common/Tools/Math.lua"));
  EXPECT_EQ(loader.tried, (std::vector<std::string>{"lua_common_tools/Math.lua_64.bytes",
                                                    "lua_pivra_common_tools/Math.lua_64.bytes"}));

  // Once the script's own bundle has the asset, it wins over the fallback, which is still present.
  loader.bundles["lua"]["Main.lua_64.bytes"] = "own main";
  EXPECT_EQ(loader.ReadFile("Main.lua"), "own main");
}

TEST(FileLoaderTest, LooseFilesComeFromTheSearchPathsOnly) {
  testsupport::TempDir first, second, outside;
  first.Write("Config.txt", "from first");
  second.Write("Config.txt", "from second");
  second.Write("sub/Other.txt", "other");
  outside.Write("secret.txt", "secret");
  MapLoader loader;
  // Present so that a loose read wrongly sent to the bundles would find something and show up.
  loader.bundles["lua"]["Config.txt_64.bytes"] = "bundled";
  loader.AddSearchPath(first.str());
  loader.AddSearchPath(second.str());

  // The "#A" suffix marks a loose name and is stripped before the search. Both directories have
  // the file; the one added first wins.
  EXPECT_EQ(loader.ReadFile("Config.txt#A"), "from first");
  EXPECT_EQ(loader.ReadFile("sub/Other.txt#A"), "other");
  EXPECT_TRUE(loader.tried.empty()) << "a loose name never reaches the bundles";
  EXPECT_FALSE(loader.ReadFile("Missing.txt#A"));

  const std::string escape = "../" + outside.path().filename().string() + "/secret.txt#A";
  // Names that must find nothing: an absolute path, one climbing out with "..", one with a
  // backslash, one with an embedded NUL and an empty one. The explicit length 5 keeps the text
  // after the NUL, where the literal would otherwise end.
  for (const std::string& name : {(outside.path() / "secret.txt").string() + "#A", escape,
                                  std::string("sub\\Other.txt#A"), std::string("a\0b#A", 5), std::string("#A")})
    EXPECT_FALSE(loader.ReadFile(name)) << name;

  // Out of bundle mode every name is loose.
  loader.setBundleMode(false);
  EXPECT_EQ(loader.ReadFile("Config.txt"), "from first");
  EXPECT_FALSE(loader.ReadFile("../x.txt"));
}

}  // namespace
