#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "platform/engine/assets/AssetBundleWriter.h"
#include "tests/support/TempDir.h"

namespace {

struct Result {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

Result RunTessaro(const std::string& args) {
  testsupport::TempDir out;
  const auto file = out.path() / "output.txt";
  const std::string command = std::string("'") + TESSARO_BINARY + "' " + args + " >'" + file.string() + "' 2>&1";
  int status = std::system(command.c_str());
  Result result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.output = testsupport::ReadFile(file);
  return result;
}

bool Has(const Result& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

TEST(TessaroBinaryTest, RunsTheDefaultSceneForAFewFrames) {
  testsupport::TempDir root;
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 20 --fps 60");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Has(r, "[info] tessaro: running built-in default scene from ")) << r.output;
  EXPECT_TRUE(Has(r, "at 60 fps, channel 0\n")) << r.output;
  EXPECT_TRUE(Has(r, "[info] tessaro: stopped after 20 frames")) << r.output;
  // An empty root has no update script: the Lua start stops there, and says so.
  EXPECT_TRUE(Has(r, "[error] Routine stopped by an exception: cannot find script 'Update/Patcher.lua'\n"))
      << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "persistent"));
}

// The update-time script bundles in the root's packaged folder.
void WriteUpdateBundles(const testsupport::TempDir& root, const std::string& patcher) {
  for (const char* name : {"lua/lua_update", "lua/lua_info", "lua/lua_pivra", "lua/lua_pivra_jit",
                           "lua/lua_pivra_cjson", "lua/lua_pivra_misc", "lua/lua_pivra_vendrik", "lua/lua_pivra_system",
                           "lua/lua_pivra_system_reflection"}) {
    engine::AssetBundleWriter writer(name);
    if (std::string(name) == "lua/lua_update")
      writer.Add("Patcher.lua_64", "TextAsset", "Patcher.lua_64.bytes", std::vector<uint8_t>(patcher.begin(), patcher.end()));
    ASSERT_TRUE(writer.WriteTo(root.path() / "StreamingAssets" / name));
  }
}

TEST(TessaroBinaryTest, RunsTheUpdateScriptFromThePackagedBundles) {
  testsupport::TempDir root;
  WriteUpdateBundles(root, R"(
    print_log('patcher runs')
    function Main(lang) print_log('patcher Main', lang, type(lang)) end
    local frames = 0
    function Update() frames = frames + 1 if frames == 3 then print_warning('looper frame', frames) end end)");
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 20 --fps 60");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Has(r, "[info] patcher runs\n[info] patcher Main    en    string\n")) << r.output;
  EXPECT_TRUE(Has(r, "[warning] looper frame    3\n")) << r.output;
  EXPECT_TRUE(Has(r, "[info] ~GameManager was destroyed\n")) << r.output;
  EXPECT_FALSE(Has(r, "[error]")) << r.output;

  // The channel given on the command line picks the languages: pair 8 starts in "ja".
  auto japanese = RunTessaro("run --root '" + root.str() + "' --frames 20 --channel 15");
  EXPECT_TRUE(Has(japanese, "[info] patcher Main    ja    string\n")) << japanese.output;
}

TEST(TessaroBinaryTest, RunsTheRootsOwnScene) {
  testsupport::TempDir root;
  root.Write("scene.json", R"({"objects": [
      {"name": "GameManager", "components": [{"type": "Tessaro.Main"}]},
      {"name": "Extra", "components": [{"type": "NoSuchComponent"}]}]})");
  auto r = RunTessaro("run --root '" + root.str() + "' --seconds 0.1 --channel 8");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Has(r, "scene.json from ")) << r.output;
  EXPECT_TRUE(Has(r, "fps, channel 8\n")) << r.output;
  EXPECT_TRUE(Has(r, "[error] Scene tree: unknown component type \"NoSuchComponent\" on Extra")) << r.output;
}

TEST(TessaroBinaryTest, BadInputEndsWithAMessageAndAnErrorCode) {
  testsupport::TempDir root;
  testsupport::TempDir broken;
  broken.Write("scene.json", "{ not json");
  struct Case {
    std::string args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"run --root '" + root.str() + "/missing' --frames 1", 2, "is not a folder"},
      {"run --frames 1", 2, "--root is required"},
      {"run --root '" + root.str() + "' --frames 1 --seconds 1", 2, "--frames excludes --seconds"},
      {"run --root '" + root.str() + "' --frames -1", 2, "--frames"},
      {"run --root '" + root.str() + "' --channel 45", 2, "--channel"},
      {"run --root '" + root.str() + "' --fps 0", 2, "--fps"},
      {"", 2, "A subcommand is required"},
      {"walk", 2, "A subcommand is required"},
      {"run --root '" + broken.str() + "' --frames 1", 1, "scene.json is not a scene file"},
  };
  for (const auto& c : cases) {
    auto r = RunTessaro(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
    EXPECT_TRUE(Has(r, c.message)) << c.args << "\n" << r.output;
  }
}

TEST(TessaroBinaryTest, HelpAndVersion) {
  auto version = RunTessaro("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(Has(version, "tessaro ")) << version.output;
  auto help = RunTessaro("run --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Has(help, "--root")) << help.output;
}

// A scene file nested far too deep ends the run with a message and code 1, not a crash.
TEST(TessaroBinaryTest, ADeeplyNestedSceneEndsWithAnErrorCode) {
  testsupport::TempDir root;
  std::string tree;
  for (int i = 0; i < 30'000; ++i) tree += "{\"name\":\"n\",\"children\":[";
  tree += "{}";
  for (int i = 0; i < 30'000; ++i) tree += "]}";
  root.Write("scene.json", "{\"objects\":[" + tree + "]}");
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 1");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(Has(r, "deeper than 1000 levels")) << r.output;
  EXPECT_TRUE(Has(r, "scene.json")) << r.output;
}

}  // namespace
