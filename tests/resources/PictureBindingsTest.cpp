// The web-picture members of the resource manager as the scripts call them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/assets/ImageCodec.h"
#include "resources/ResourceManager.h"
#include "tests/framework/LuaHostFixture.h"

namespace fs = std::filesystem;

namespace {

// The fixture adds nothing to LuaHostTest; the derived name gives these tests a suite of their
// own.
class PictureBindingsTest : public testsupport::LuaHostTest {};

TEST_F(PictureBindingsTest, ScriptsLoadSaveLimitAndUploadPictures) {
  // The picture is encoded to a real PNG, so the local load below has something it can decode.
  engine::ImageRGBA8 image(3, 2);
  auto png = engine::EncodePng(image);
  {
    // An ofstream creates no folders, so pics has to exist before the file is opened.
    fs::create_directories(dir.path() / "pics");
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before the script loads it.
    std::ofstream(dir.path() / "pics/me.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                      static_cast<std::streamsize>(png.size()));
  }
  StartedHost();
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  Run(R"(
    local rm = Tessaro.LuaHelper.GetResManager()
    record(rm.headFilePath == Tessaro.Util.DataPath .. '/head')
    record('pick [' .. rm:UpLoadLocalImage() .. ']')
    rm:SetMaxNetImage(9)
    rm:SetMaxNetImage(12)
    rm:ClearNetHeadDataByNum()
    rm:ClearNetHeadDataByUrl('http://h/avatar/1.png')
    rm:ClearNetHeadData()
    rm:UpLoadImageToServer(nil, 'http://127.0.0.1:1/up', {uid = '7'}, function(reply, code)
      record('upload [' .. reply .. '] ' .. code)
    end)
    rm:LoadAssetFromLocal('file://)" + (dir.path() / "pics/me.png").string() + R"(', function(t, url)
      picked = t
      record('local ' .. tostring(t ~= nil) .. ' ' .. url:sub(-6))
      rm:saveToLocalFile('http://h/avatar/10086.jpg?t=5', t, true)
    end))");
  // The upload and the local load answer in later frames, so the test waits for four records. The
  // upload is expected to fail, with an empty reply and code 2.
  ASSERT_TRUE(WaitUntil([&] { return Calls().size() >= 4; }));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"true", "pick []", "upload [] 2", "local true me.png"}));
  auto* manager = AppFacade::Instance().GetManager<Tessaro::ResourceManager>(Tessaro::ManagerName::Resource);
  // The later of the two limits wins: 12 replaces 9.
  EXPECT_EQ(manager->pictures().maxNetImage(), 12);
  // The cache path is built from the URL: avatar/10086.jpg?t=5 gives the folder avatar_10086, and
  // the query becomes the file name with the extension moved behind it, t=5.jpg.
  EXPECT_TRUE(fs::exists(dir.path() / "persistent/head/avatar_10086/t=5.jpg"));
}

}  // namespace
