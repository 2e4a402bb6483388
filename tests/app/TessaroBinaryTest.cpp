#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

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
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 5 --fps 60");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(Has(r, "[info] tessaro: running built-in default scene from ")) << r.output;
  EXPECT_TRUE(Has(r, "at 60 fps, channel 0\n")) << r.output;
  EXPECT_TRUE(Has(r, "[info] tessaro: stopped after 5 frames")) << r.output;
  EXPECT_FALSE(Has(r, "[error]")) << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(root.path() / "persistent"));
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

}  // namespace
