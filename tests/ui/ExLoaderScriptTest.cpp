// A script on the running host shows a local picture in an external loader, hears
// the outcome, and lets the picture go on disposal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/gui/LuaBindings.h"
#include "tests/framework/LuaHostFixture.h"
#include "ui/Registration.h"

namespace fs = std::filesystem;

namespace {

// Drives an external loader from Lua alone: the constructor registers the bindings before the host
// starts, the script reports through record, and the test waits on Calls() before it goes on.
class ExLoaderScriptTest : public testsupport::LuaHostTest {
 protected:
  ExLoaderScriptTest() {
    gui::RegisterGuiLuaBindings();
    Tessaro::RegisterUi();
  }
};

TEST_F(ExLoaderScriptTest, AScriptShowsALocalPictureAndHearsIt) {
  const auto png = engine::EncodePng(engine::ImageRGBA8(3, 2));
  fs::create_directories(dir.path() / "pics");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the script asks for it.
  std::ofstream(dir.path() / "pics/me.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  StartedHost();
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  Run(R"(
    loader = Tessaro.ExLoader.New()
    loader.externalLoaded = function(ok, url) record('heard ' .. tostring(ok) .. ' ' .. url:sub(-6)) end
    loader.url = 'file://)" + (dir.path() / "pics/me.png").string() + R"('
  )");
  // The answer may come after Run has returned; reading the loader's state without this wait could
  // see it unfinished.
  ASSERT_TRUE(WaitUntil([&] { return !Calls().empty(); }));
  // tostring receives pcall's first result, so "after false" means that reading url on the
  // disposed loader raised an error.
  Run(R"(
    record('type ' .. loader.loadFromType .. ' error ' .. tostring(loader.errorState))
    loader:Dispose()
    Tessaro.ExLoader.ClearCache()
    record('after ' .. tostring(pcall(function() return loader.url end)))
  )");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"heard true me.png", "type 4 error false", "after false"}));
}

}  // namespace
