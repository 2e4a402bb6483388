// Web pictures: the cache and its shared downloads, the head-picture files, local
// loads and the upload, against a loopback HTTP server.

#include "resources/NetImages.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using namespace restest;
using engine::LogCapture;
using engine::LogLevel;
using Tessaro::FormFields;
using Tessaro::NetImageCache;

namespace {

std::string Png(int w, int h, uint8_t red = 200) {
  engine::ImageRGBA8 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = red;
      p[1] = static_cast<uint8_t>(x);
      p[2] = static_cast<uint8_t>(y);
      p[3] = 255;
    }
  auto bytes = engine::EncodePng(image);
  return std::string(bytes.begin(), bytes.end());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool IsPngFile(const fs::path& path) {
  std::string bytes = testsupport::ReadFile(path);
  return bytes.size() > 8 && bytes.compare(0, 4, "\x89PNG") == 0;
}

// Every regular file below root, relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  if (!fs::exists(root)) return files;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

struct Seen {
  engine::Texture2D* texture = nullptr;
  std::string url;
  bool called = false;
};

struct NetImagesTest : ResourceFixture {
  testsupport::LoopbackHttpServer http;
  NetImageCache& pictures = core.pictures();
  std::string served = Png(4, 3);
  int64_t clock = 0;

  struct Upload {
    std::vector<std::string> names;  // parts in the order they came
    std::string fileName, contentType, image;
    std::map<std::string, std::string> values;
  };
  std::mutex mutex;
  std::vector<Upload> uploads;
  int uploadStatus = 200;

  void SetUp() override {
    pictures.SetClock([this] { return ++clock; });
    http.server().Get(R"(/avatar/.*)", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(served, "image/png");
    });
    http.server().Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("not a picture", "image/png");
    });
    http.server().Post("/up", [this](const httplib::Request&, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
      Upload upload;
      std::string* current = nullptr;
      reader(
          [&](const httplib::MultipartFormData& part) {
            upload.names.push_back(part.name);
            if (part.name == "imageData") {
              upload.fileName = part.filename;
              upload.contentType = part.content_type;
              current = &upload.image;
            } else {
              current = &upload.values[part.name];
            }
            return true;
          },
          [&](const char* data, size_t size) {
            current->append(data, size);
            return true;
          });
      {
        std::lock_guard lock(mutex);
        uploads.push_back(upload);
      }
      res.status = uploadStatus;
      res.set_content(uploadStatus == 200 ? "http://pics.example/avatar/7.png?v=2" : "oops", "text/plain");
    });
    http.Start();
  }

  fs::path Head() const { return fs::path(dir.str()) / "persistent/head"; }

  bool Pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      engine::WebRequestSystem::Get().Wait(2);
      Tick();
    }
    return done();
  }
  Tessaro::NetImageCallback Into(Seen& seen, std::vector<std::string>* order = nullptr, std::string tag = "") {
    return [&seen, order, tag](engine::Texture2D* t, const std::string& url) {
      seen = {t, url, true};
      if (order) order->push_back(tag);
    };
  }
  engine::Texture2D* Texture(int w, int h) {
    engine::ImageRGBA8 image(w, h);
    return engine.Adopt(std::make_unique<engine::Texture2D>("pic", std::move(image)));
  }
  // A local picture file and its "file:" URL.
  std::string LocalPicture(const std::string& name, int w = 2, int h = 2) {
    fs::path path = fs::path(dir.str()) / name;
    WriteFile(path, Png(w, h));
    return "file://" + path.string();
  }
};

TEST_F(NetImagesTest, OneDownloadAnswersEveryWaiterInOrderAndLaterVersionsHitTheCache) {
  std::vector<std::string> order;
  Seen a, b, c;
  pictures.LoadAssetFromNet(http.url("/avatar/10086.jpg?t=5"), Into(a, &order, "a"));
  pictures.LoadAssetFromNet(http.url("/avatar/10086.jpg?t=5"), Into(b, &order, "b"));
  pictures.LoadAssetFromNet(http.url("/avatar/10086.jpg?t=6"), Into(c, &order, "c"));  // same picture
  ASSERT_TRUE(Pump([&] { return c.called; }));
  EXPECT_EQ(http.requests(), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(a.texture);
  EXPECT_EQ(a.texture, b.texture);
  EXPECT_EQ(a.texture, c.texture);
  EXPECT_EQ(a.texture->width(), 4);
  EXPECT_EQ(c.url, http.url("/avatar/10086.jpg?t=6")) << "each waiter hears its own location";

  Seen hit;
  pictures.LoadAssetFromNet(http.url("/avatar/10086.jpg?t=7"), Into(hit));
  EXPECT_TRUE(hit.called) << "a cache hit answers at once";
  EXPECT_EQ(hit.texture, a.texture);
  Tick();
  EXPECT_EQ(http.requests(), 1);

  // Another server's picture of the same name is another picture.
  testsupport::LoopbackHttpServer other;
  other.server().Get("/avatar/10086.jpg", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Png(1, 1), "image/png");
  });
  other.Start();
  Seen elsewhere;
  pictures.LoadAssetFromNet(other.url("/avatar/10086.jpg"), Into(elsewhere));
  ASSERT_TRUE(Pump([&] { return elsewhere.called; }));
  ASSERT_TRUE(elsewhere.texture);
  EXPECT_EQ(elsewhere.texture->width(), 1);
  EXPECT_EQ(other.requests(), 1);
}

TEST_F(NetImagesTest, DownloadSavesThePngAndDropsOlderVersions) {
  WriteFile(Head() / "avatar_10086/t=4.jpg", "old version");
  Seen seen;
  pictures.LoadAssetFromNet(http.url("/avatar/10086.jpg?t=5"), Into(seen));
  ASSERT_TRUE(Pump([&] { return seen.called; }));
  EXPECT_EQ(FilesBelow(Head()), (std::set<std::string>{"avatar_10086/t=5.jpg"}));
  EXPECT_TRUE(IsPngFile(Head() / "avatar_10086/t=5.jpg"));

  Seen plain;
  pictures.LoadAssetFromNet(http.url("/avatar/2.jpg"), Into(plain));
  ASSERT_TRUE(Pump([&] { return plain.called; }));
  EXPECT_TRUE(IsPngFile(Head() / "avatar_2.jpg"));
  EXPECT_EQ(pictures.headFilePath(), dir.str() + "/persistent/head");
}

TEST_F(NetImagesTest, FailedDownloadsAnswerWithNoneAndCanBeTriedAgain) {
  LogCapture log;
  struct Case {
    std::string url;
    int requestsPerTry;
  } cases[] = {
      {http.url("/missing/1.png"), 1},      // 404
      {http.url("/broken.png"), 1},         // bytes that are no picture
      {"http://127.0.0.1:1/nobody/1.png", 0},  // refused connection
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    const int before = http.requests();
    Seen first, second;
    pictures.LoadAssetFromNet(c.url, Into(first));
    pictures.LoadAssetFromNet(c.url, Into(second));
    ASSERT_TRUE(Pump([&] { return first.called && second.called; }));
    EXPECT_EQ(first.texture, nullptr);
    EXPECT_EQ(second.texture, nullptr);
    EXPECT_FALSE(pictures.IsLoading(c.url));
    EXPECT_TRUE(pictures.netImages().empty());

    Seen again;
    pictures.LoadAssetFromNet(c.url, Into(again));
    ASSERT_TRUE(Pump([&] { return again.called; })) << "the picture can be asked for again";
    EXPECT_EQ(http.requests() - before, 2 * c.requestsPerTry);
  }
  EXPECT_TRUE(FilesBelow(Head()).empty());
  EXPECT_GE(log.Count(LogLevel::Warning), 3u);
}

TEST_F(NetImagesTest, HostileHeadPictureUrlsStayInsideTheHeadFolder) {
  // Expected file below head/, or "" when nothing may be written.
  const struct {
    std::string url;
    std::string file;
  } cases[] = {
      {"http://h/a/xmain?../../StreamingAssets/ui/", "a_x/StreamingAssetsuimain"},
      {"http://h/a/b.png?..\\..\\lua\\Main", "a_b/luaMain.png"},
      {"http://h/a/b.jpg?/etc/passwd", "a_b/etcpasswd.jpg"},
      {"http://h/a/b.jpg?C:x", "a_b/Cx.jpg"},
      {std::string("http://h/a/b.jpg?x\0y", 20), "a_b/xy.jpg"},
      {"http://h/../x.png", "_x.png"},
      {"http://h/../..jpg?q", "_./q.jpg"},
      {"http://h/..../....?..", ""},
      {"http://h/a/b.jpg?....", "a_b/.jpg"},
      {"nothing", ""},
  };
  auto* texture = Texture(2, 2);
  fs::create_directories(Head());
  const fs::path persistent = fs::path(dir.str()) / "persistent";
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    fs::remove_all(Head());
    bool wrote = pictures.saveToLocalFile(c.url, texture, true);
    auto files = FilesBelow(persistent);
    if (c.file.empty()) {
      EXPECT_FALSE(wrote);
      EXPECT_TRUE(files.empty());
    } else {
      EXPECT_TRUE(wrote);
      EXPECT_EQ(files, (std::set<std::string>{"head/" + c.file}));
    }
  }
}

TEST_F(NetImagesTest, UploadCodes) {
  LogCapture log;
  struct Case {
    const char* name;
    int w, h;  // 0: no picture
    int status;
    int code;
    bool sent;
  } cases[] = {
      {"512 by 512", 512, 512, 200, 1, true},  {"513 wide", 513, 512, 200, 3, false},
      {"513 high", 512, 513, 200, 3, false},  {"no picture", 0, 0, 200, 2, false},
      {"server error", 8, 8, 500, 0, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    uploadStatus = c.status;
    const int before = http.requests();
    FormFields fields;
    fields.Set("uid", "7");
    fields.Set("sign", "s");
    fields.Set("uid", "8");  // replaced in place
    bool called = false;
    std::string reply;
    int code = -1;
    pictures.UpLoadImageToServer(c.w ? Texture(c.w, c.h) : nullptr, http.url("/up"), fields,
                                 std::function<void(std::string, int)>([&](std::string r, int k) {
                                   called = true;
                                   reply = r;
                                   code = k;
                                 }));
    if (!c.sent) {
      EXPECT_TRUE(called) << "answered at once";
    }
    ASSERT_TRUE(Pump([&] { return called; }));
    Tick(3);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(http.requests() - before, c.sent ? 1 : 0);
    EXPECT_EQ(reply, c.code == 1 ? "http://pics.example/avatar/7.png?v=2" : "");
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(uploads.size(), 2u);
  const Upload& up = uploads[0];
  EXPECT_EQ(up.names, (std::vector<std::string>{"imageData", "uid", "sign"}));
  EXPECT_EQ(up.fileName, "image.png");
  EXPECT_EQ(up.contentType, "image/png");
  EXPECT_EQ(up.values.at("uid"), "8");
  auto decoded = engine::DecodeImage(std::span(reinterpret_cast<const uint8_t*>(up.image.data()), up.image.size()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 512);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "UpLoadImageToServer: HTTP/1.1 500"));
}

TEST_F(NetImagesTest, TrimDropsTheLeastRecentlyUsedHalfAndSparesShownTextures) {
  const std::string local = LocalPicture("p.png");
  auto url = [](int i) { return "http://h/p/" + std::to_string(i) + ".png"; };
  std::vector<engine::Texture2D*> textures;
  for (int i = 0; i < 61; ++i) {
    Seen seen;
    pictures.LoadAssetFromLocalAndSave(url(i), local, Into(seen));
    ASSERT_TRUE(Pump([&] { return seen.called; }));
    ASSERT_TRUE(seen.texture);
    textures.push_back(seen.texture);
  }
  EXPECT_TRUE(FilesBelow(Head()).empty()) << "a local location is not saved by the load";

  // 60 pictures are within the limit.
  pictures.ClearNetHeadDataByUrl(url(60));
  EXPECT_TRUE(textures[60]->destroyed());
  ASSERT_EQ(pictures.netImages().size(), 60u);
  pictures.ClearNetHeadDataByNum();
  EXPECT_EQ(pictures.netImages().size(), 60u);
  Seen reload;
  pictures.LoadAssetFromLocalAndSave(url(60), local, Into(reload));
  ASSERT_TRUE(Pump([&] { return reload.called; }));
  textures[60] = reload.texture;

  // Picture 0 is used again (now the newest); picture 1 is still shown somewhere.
  Seen hit;
  pictures.LoadAssetFromNet(url(0), Into(hit));
  ASSERT_EQ(hit.texture, textures[0]);
  pictures.Hold(textures[1]);

  pictures.ClearNetHeadDataByNum();
  EXPECT_EQ(pictures.netImages().size(), 31u);
  for (int i = 0; i <= 60; ++i) {
    const bool dropped = i >= 1 && i <= 30;
    EXPECT_EQ(pictures.netImages().count(NetImageCache::CacheKey(url(i))) == 0, dropped) << i;
    EXPECT_EQ(textures[i]->destroyed(), dropped && i != 1) << i;
  }
  pictures.Release(textures[1]);
  EXPECT_TRUE(textures[1]->destroyed()) << "destroyed once nobody shows it";

  pictures.SetMaxNetImage(9);
  EXPECT_EQ(pictures.maxNetImage(), 60);
  pictures.SetMaxNetImage(10);
  EXPECT_EQ(pictures.maxNetImage(), 10);
  pictures.ClearNetHeadDataByNum();
  EXPECT_EQ(pictures.netImages().size(), 16u);

  pictures.ClearNetHeadData();
  EXPECT_TRUE(pictures.netImages().empty());
  EXPECT_TRUE(textures[0]->destroyed());
}

TEST_F(NetImagesTest, LocalLoadIsUncachedAndReportsFailure) {
  const std::string local = LocalPicture("pick.png", 3, 5);
  Seen ok, missing;
  pictures.LoadAssetFromLocal(local, std::function<void(engine::Texture2D*, std::string)>(
                                         [&](engine::Texture2D* t, std::string u) { ok = {t, u, true}; }));
  pictures.LoadAssetFromLocal(local + ".gone", std::function<void(engine::Texture2D*, std::string)>(
                                                   [&](engine::Texture2D* t, std::string u) { missing = {t, u, true}; }));
  ASSERT_TRUE(Pump([&] { return ok.called && missing.called; }));
  ASSERT_TRUE(ok.texture);
  EXPECT_EQ(ok.texture->height(), 5);
  EXPECT_EQ(ok.url, local);
  EXPECT_EQ(missing.texture, nullptr);
  EXPECT_EQ(missing.url, local + ".gone");
  EXPECT_TRUE(pictures.netImages().empty());
}

}  // namespace
