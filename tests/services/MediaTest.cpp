#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/device/ExpansionDownloader.h"
#include "platform/device/SdkActivityStandIn.h"
#include "platform/device/VideoTexturePlayer.h"
#include "platform/engine/core/SafePath.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "services/media/DownloadObbExample.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "services/LuaBindings.h"
#include "services/media/VideoManager.h"
#include "tests/framework/HostFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempDir.h"

namespace {

using device::VideoTexturePlayer;

class VideoManagerTest : public testsupport::HostTest {
 protected:
  VideoManagerTest() {
    auto* object = Engine().CreateSceneObject("Video");
    player = object->AddComponent<VideoTexturePlayer>();
    video = object->AddComponent<VideoManager>();
    video->onEndPrepare = lua::ScriptCallback<>(std::function<void()>([this] { events.push_back("prepared"); }));
  }
  VideoTexturePlayer* player = nullptr;
  VideoManager* video = nullptr;
  std::vector<std::string> events;
};

TEST_F(VideoManagerTest, PlayLoadsOnceWithoutAutoPlayOrLoopAndPlaysWhenReady) {
  player->autoPlay = true;
  player->loop = true;
  video->Play("a.mp4");
  EXPECT_FALSE(player->autoPlay);
  EXPECT_FALSE(player->loop);
  EXPECT_EQ(player->calls, std::vector<std::string>{"Load a.mp4"});
  EXPECT_TRUE(events.empty());
  player->onReady = [this, ready = player->onReady] {
    events.push_back("ready");
    ready();
  };
  player->RaiseReady();
  EXPECT_EQ(player->calls.back(), "Play");
  EXPECT_EQ(events, (std::vector<std::string>{"ready", "prepared"}));
  EXPECT_NE(video->texture(), nullptr);

  player->RaiseEnd();  // no end callback: nothing happens
  video->onEndReached = lua::ScriptCallback<>(std::function<void()>([this] { events.push_back("ended"); }));
  player->RaiseEnd();
  EXPECT_EQ(events.back(), "ended");
}

TEST_F(VideoManagerTest, APlayerReadyInsideTheLoadStillPlays) {
  player->readyOnLoad = true;
  video->Play("cached.mp4");
  EXPECT_EQ(player->calls, (std::vector<std::string>{"Load cached.mp4", "Play"}));
  EXPECT_EQ(events, std::vector<std::string>{"prepared"});
}

TEST_F(VideoManagerTest, StopClearsAndReleasesInOrderAndTheRestIsForwarded) {
  video->Play("a.mp4");
  player->RaiseReady();
  player->calls.clear();
  video->Pause();
  video->SetFullSceen(true);
  video->SetUIScale(0.5f);
  video->Stop();
  EXPECT_EQ(player->calls, (std::vector<std::string>{"Pause", "Stop", "Unload", "DeleteVideoTexture"}));
  EXPECT_EQ(player->fileName, "");
  EXPECT_FALSE(player->targetMaterial);
  EXPECT_TRUE(player->fullScreen);
  EXPECT_FLOAT_EQ(player->uiScale, 0.5f);
  EXPECT_EQ(video->texture(), nullptr);
}

TEST_F(VideoManagerTest, ScriptsSetTheCallbacksAndPlay) {
  lua::State state;
  lua::BindEngine(state);
  Tessaro::BindServices(state);
  state.Globals().Set("video", video);
  state.DoString(R"(
    calls = {}
    video.onEndPrepare = function() calls[#calls + 1] = "prepared" end
    video.onEndReached = function() calls[#calls + 1] = "ended" end
    video:SetFullSceen(true)
    video:SetUIScale(0.75)
    video:Play("clip.mp4")
  )", "test");
  player->RaiseReady();
  player->RaiseEnd();
  auto result = state.DoString("return table.concat(calls, ','), video.texture ~= nil", "test");
  EXPECT_EQ(result.at(0).AsString(), "prepared,ended");
  EXPECT_TRUE(result.at(1).AsBool());
  EXPECT_TRUE(player->fullScreen);
  EXPECT_FLOAT_EQ(player->uiScale, 0.75f);
  EXPECT_EQ(lua_gettop(state.raw()), 0);
  video->onEndPrepare.Clear();
  video->onEndReached.Clear();
  state.Close();
}

TEST_F(VideoManagerTest, WithoutAPlayerEverythingDoesNothing) {
  auto* bare = Engine().CreateSceneObject("Bare")->AddComponent<VideoManager>();
  bare->Play("a.mp4");
  bare->Pause();
  bare->Stop();
  EXPECT_EQ(bare->texture(), nullptr);
}

TEST(VideoFileNames, AUrlNamesAFileInsideTheFolderAndTwoUrlsNeverShareOne) {
  const std::vector<std::string> urls{
      "http://h/v/clip.mp4",      "http://h/w/clip.mp4",        "http://h/v/clip.mp4?x=1",
      "http://h/v/..",            "http://h/v/%2e%2e",          "http://h/v/a%2f..%2f..%2fetc%2fpasswd",
      "http://h/v/..%5c..%5cx",   "http://h/",                  "http://h",
      "http://h/v/.hidden",       "http://h/v/nul%00byte.mp4",  "file:///etc/passwd",
  };
  std::set<std::string> names;
  for (const auto& url : urls) {
    const std::string name = VideoTexturePlayer::FileNameForUrl(url);
    EXPECT_TRUE(engine::IsSafeRelativePath(name)) << url << " -> " << name;
    EXPECT_EQ(name.find_first_of("/\\%?"), std::string::npos) << url << " -> " << name;
    EXPECT_NE(name.front(), '.') << url;
    EXPECT_TRUE(names.insert(name).second) << url << " shares " << name;
  }
  EXPECT_TRUE(VideoTexturePlayer::FileNameForUrl("http://h/v/clip.mp4?x=1").ends_with("_clip.mp4"));
}

class VideoFetchTest : public testsupport::HostTest {
 protected:
  VideoFetchTest() {
    engine::ApplicationInfo info;
    info.persistentDataPath = dir.str();
    MakeEngine(info);
  }
  testsupport::TempDir dir;
};

TEST_F(VideoFetchTest, AFetchedVideoIsSavedInItsFolderAndLoadedFromIt) {
  testsupport::LoopbackHttpServer server;
  server.server().Get("/videos/intro.mp4", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string("VIDEO"), "text/plain");
  });
  server.Start();
  auto* fetcher = Engine().CreateSceneObject("Fetch")->AddComponent<VideoTexturePlayer>();
  EXPECT_EQ(fetcher->videoFolder(), dir.str() + "/videoData");
  std::string saved = "pending";
  fetcher->FetchFromUrl(server.url("/videos/intro.mp4?sig=..%2f"), [&](const std::string& path) { saved = path; });
  for (int i = 0; i < 2000 && saved == "pending"; ++i) {
    Engine().Tick(0.02f);
    engine::WebRequestSystem::Get().Wait(2);
  }
  ASSERT_NE(saved, "");
  EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(dir.str()) / "videoData");
  EXPECT_EQ(testsupport::ReadFile(saved), "VIDEO");
  EXPECT_EQ(fetcher->calls.back(), "Load file://" + saved);
}

class DownloadObbTest : public testsupport::HostTest {
 protected:
  ~DownloadObbTest() override { device::ExpansionDownloader::Install(nullptr); }
  void StartOn(engine::RuntimePlatform platform) {
    engine::ApplicationInfo info;
    info.platform = platform;
    MakeEngine(info);
    Engine().CreateSceneObject("Obb")->AddComponent<DownloadObbExample>();
    Engine().Tick(0.02f);
  }
};

TEST_F(DownloadObbTest, OnAndroidAMissingMainFileIsFetched) {
  struct Case {
    const char* name;
    engine::RuntimePlatform platform;
    std::optional<std::string> folder, mainFile;
    int queries, fetches;
  };
  const std::vector<Case> cases{
      {"missing", engine::RuntimePlatform::Android, "/obb", std::nullopt, 1, 1},
      {"present", engine::RuntimePlatform::Android, "/obb", "/obb/main.obb", 1, 0},
      {"no folder", engine::RuntimePlatform::Android, std::nullopt, std::nullopt, 1, 0},
      {"off Android", engine::RuntimePlatform::LinuxPlayer, "/obb", std::nullopt, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto downloader = device::ExpansionDownloaderStandIn::Install();
    downloader->folder = c.folder;
    downloader->mainFile = c.mainFile;
    StartOn(c.platform);
    EXPECT_EQ(downloader->folderQueries, c.queries);
    EXPECT_EQ(downloader->fetches, c.fetches);
  }
}

TEST_F(DownloadObbTest, RestartCallsTheActivity) {
  auto* obb = Engine().CreateSceneObject("Obb")->AddComponent<DownloadObbExample>();
  EXPECT_THROW(obb->doRestart(3), std::runtime_error);  // no Java bridge off Android
  auto activity = device::SdkActivityStandIn::Install();
  obb->doRestart(3);
  EXPECT_TRUE(Engine().SendMessageTo("Obb", "doRestart", "250"));  // by name, as the platform calls it
  ASSERT_EQ(activity->calls.size(), 2u);
  EXPECT_EQ(activity->calls[0].method, "doRestart");
  EXPECT_EQ(std::get<int32_t>(activity->calls[0].args.at(0)), 3);
  EXPECT_EQ(std::get<int32_t>(activity->calls[1].args.at(0)), 250);
}

}  // namespace
