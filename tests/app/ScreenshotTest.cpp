/*
 * Runs the tessaro program as a separate process with its screenshot options and checks the
 * pictures on disk, the printed text and the exit code. Each test makes a temporary root and
 * passes a command line with quoted paths to RunTessaro, which collects both output streams
 * through a file. A picture is decoded back to RGBA so that a single pixel can be compared.
 * WriteCameraScene has to come before a run that is meant to succeed, as the default scene has no
 * camera.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "platform/engine/assets/ImageCodec.h"
#include "tests/support/TempDir.h"

namespace {

struct Result {
  // Stays outside 0 to 255, the range of WEXITSTATUS, so -1 can't be mistaken for a real exit
  // code.
  int exitCode = -1;
  std::string output;
};

Result RunTessaro(const std::string& args) {
  testsupport::TempDir out;
  const auto file = out.path() / "output.txt";
  // The order matters: stdout is sent to the file first, then stderr follows it there.
  const std::string command = std::string("'") + TESSARO_BINARY + "' " + args + " >'" + file.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not the exit code: on Linux code 2 arrives as 512 and has to
  // be unpacked.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(file)};
}

std::optional<engine::ImageRGBA8> ReadPng(const std::filesystem::path& path) {
  const std::string bytes = testsupport::ReadFile(path);
  return engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// A root whose scene has a main camera with an orange background and no scripts.
void WriteCameraScene(const testsupport::TempDir& root) {
  root.Write("scene.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5,
                       "backgroundColor": [1, 0.5, 0, 1]}]}]})");
}

TEST(ScreenshotTest, WritesTheLastFrameAndANumberedSeries) {
  testsupport::TempDir root;
  WriteCameraScene(root);
  const auto shot = root.path() / "shots" / "view.png";
  std::filesystem::create_directories(shot.parent_path());
  auto r = RunTessaro("run --root '" + root.str() + "' --frames 5 --screenshot '" + shot.string() + "' --screenshot-every 2");
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto image = ReadPng(shot);
  ASSERT_TRUE(image) << r.output;
  EXPECT_EQ(image->width, 1920);  // the headless screen
  EXPECT_EQ(image->height, 1080);
  const uint8_t* p = image->At(960, 540);
  EXPECT_EQ(p[0], 255);
  // Half intensity is 0.5 * 255 = 127.5, which is expected to round up to 128.
  EXPECT_EQ(p[1], 128);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3], 255);
  // With an interval of 2, frames 2 and 4 of the five get numbered files, while the fifth goes to
  // view.png alone.
  EXPECT_TRUE(std::filesystem::exists(shot.parent_path() / "view-000002.png"));
  EXPECT_TRUE(std::filesystem::exists(shot.parent_path() / "view-000004.png"));
  EXPECT_FALSE(std::filesystem::exists(shot.parent_path() / "view-000005.png"));
}

TEST(ScreenshotTest, FailuresAreReportedInTheExitCode) {
  testsupport::TempDir root;
  // The default scene has no camera: nothing to take, said plainly.
  auto noCamera = RunTessaro("run --root '" + root.str() + "' --frames 1 --screenshot '" + root.str() + "/a.png'");
  EXPECT_EQ(noCamera.exitCode, 1) << noCamera.output;
  EXPECT_NE(noCamera.output.find("[error] tessaro: no main camera to take the screenshot "), std::string::npos)
      << noCamera.output;

  // With the camera added to the same root, the missing folder is the one cause of failure left.
  WriteCameraScene(root);
  auto badFolder = RunTessaro("run --root '" + root.str() + "' --frames 1 --screenshot '" + root.str() + "/missing/a.png'");
  EXPECT_EQ(badFolder.exitCode, 1) << badFolder.output;
  EXPECT_NE(badFolder.output.find("[error] tessaro: cannot write the screenshot "), std::string::npos)
      << badFolder.output;

  // A series needs the file it is numbered after, and a positive interval.
  EXPECT_EQ(RunTessaro("run --root '" + root.str() + "' --frames 1 --screenshot-every 2").exitCode, 2);
  EXPECT_EQ(RunTessaro("run --root '" + root.str() + "' --frames 1 --screenshot x.png --screenshot-every 0").exitCode, 2);
}

}  // namespace
