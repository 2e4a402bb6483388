// The picture sources of UI loaders: shared bundle textures and sprites with their
// counts, late web answers, and the upload of a local picture, with a headless
// loader that records what it was told to show.

#include "resources/LoaderImageSource.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "tests/resources/ResourceFixture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using namespace restest;
using Tessaro::LoaderImageSource;

namespace {

class TestLoader : public Tessaro::LoaderView {
 public:
  explicit TestLoader(Tessaro::ResourceCore& core) : source(*this, core) {}

  bool isDisposed() const override { return disposed; }
  const std::string& url() const override { return url_; }
  void SetUrl(const std::string& url) override {
    if (url == url_) return;
    source.FreeExternalEx();
    texture.reset();
    error = false;
    url_ = url;
    if (!url.empty()) source.LoadExternalEx(url);
  }
  void ShowTexture(engine::Texture2D* t) override {
    texture = t;
    region = {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())};
  }
  void ShowRegion(engine::Texture2D* t, engine::Rect r) override {
    texture = t;
    region = r;
  }
  void ShowError() override { error = true; }
  void ExternalLoaded(bool ok, const std::string& url) override { loaded.emplace_back(ok, url); }

  bool disposed = false;
  engine::Ref<engine::Texture2D> texture;
  engine::Rect region;
  bool error = false;
  std::vector<std::pair<bool, std::string>> loaded;
  LoaderImageSource source;

 private:
  std::string url_;
};

struct LoaderImageSourceTest : ResourceFixture {
  testsupport::LoopbackHttpServer http;
  std::mutex mutex;
  std::vector<std::string> uploadedParts;
  std::string reply;

  void SetUp() override {
    LoaderImageSource::ClearCache(true);
    LoaderImageSource::ClearSpriteCache(true);
    engine::AssetBundleWriter icons("ui/icons");
    icons.AddTexture("hero", engine::ImageRGBA8(8, 8));
    ASSERT_TRUE(icons.WriteTo(Packaged() + "ui/icons"));
    engine::AssetBundleWriter atlas("ui/spritetexure");
    atlas.AddTexture("atlas", engine::ImageRGBA8(64, 128), {{"btn", {10, 20, 30, 40}}, {"bg", {0, 0, 64, 64}}});
    ASSERT_TRUE(atlas.WriteTo(Packaged() + "ui/spritetexure"));
    Manifest({{"ui/icons", {}}, {"ui/spritetexure", {}}});
    Initialize();

    http.server().Get(R"(/avatar/.*)", [](const httplib::Request&, httplib::Response& res) {
      auto png = engine::EncodePng(engine::ImageRGBA8(2, 2));
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    http.server().Post("/up", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      for (auto& [name, part] : req.files) uploadedParts.push_back(name + "=" + (name == "imageData" ? part.filename : part.content));
      res.set_content(reply, "text/plain");
    });
    http.Start();
  }
  void TearDown() override {
    LoaderImageSource::ClearCache(true);
    LoaderImageSource::ClearSpriteCache(true);
  }

  bool Pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      engine::WebRequestSystem::Get().Wait(2);
      Tick();
    }
    return done();
  }
  int RefNum(const std::string& url) {
    auto it = LoaderImageSource::sTextureCache().find(LoaderImageSource::CacheKey(url));
    return it == LoaderImageSource::sTextureCache().end() ? -100 : it->second.refNum;
  }
};

TEST_F(LoaderImageSourceTest, LoadersOfOneBundleTextureShareItAndCountEveryHolder) {
  TestLoader a(core), b(core), late(core);
  a.SetUrl("ui/icons@hero");
  b.SetUrl("UI/icons@hero");  // the same picture: bundle names ignore case
  late.SetUrl("ui/icons@hero");
  late.SetUrl("");  // let go before the answer
  ASSERT_TRUE(TickUntil([&] { return a.texture && b.texture; }));
  EXPECT_EQ(a.texture.get(), b.texture.get());
  EXPECT_EQ(a.source.loadFromType(), LoaderImageSource::kBundleTexture);
  EXPECT_EQ(RefNum("ui/icons@hero"), 2) << "both missed the cache, both hold it";
  EXPECT_EQ(a.loaded, (std::vector<std::pair<bool, std::string>>{{true, "ui/icons@hero"}}));
  EXPECT_TRUE(late.loaded.empty());

  engine::Texture2D* texture = a.texture.get();
  a.SetUrl("");
  EXPECT_EQ(RefNum("ui/icons@hero"), 1);
  LoaderImageSource::ClearCache(false);
  EXPECT_FALSE(texture->destroyed()) << "still shown by b";
  LoaderImageSource::ClearCache(true);
  EXPECT_FALSE(texture->destroyed()) << "a forced clear drops the entry, not a shown texture";

  TestLoader c(core);
  c.SetUrl("ui/icons@hero");
  ASSERT_TRUE(TickUntil([&] { return static_cast<bool>(c.texture); }));
  b.SetUrl("");
  c.SetUrl("");
  EXPECT_EQ(RefNum("ui/icons@hero"), 0);
  LoaderImageSource::ClearCache(false);
  EXPECT_EQ(RefNum("ui/icons@hero"), -100);
  EXPECT_TRUE(c.texture.get() == nullptr || c.texture->destroyed());

  TestLoader missing(core);
  missing.SetUrl("ui/icons@nobody");
  ASSERT_TRUE(TickUntil([&] { return !missing.loaded.empty(); }));
  EXPECT_TRUE(missing.error);
  EXPECT_EQ(missing.loaded.front(), std::make_pair(false, std::string("ui/icons@nobody")));
}

TEST_F(LoaderImageSourceTest, SpriteUrlsShowTheNamedSpriteAndCountItsTexture) {
  TestLoader a(core), b(core), wrong(core);
  a.SetUrl("ui/SpriteTexure@atlas$btn");
  b.SetUrl("ui/SpriteTexure@atlas$btn");
  wrong.SetUrl("ui/SpriteTexure@atlas$nope");
  ASSERT_TRUE(TickUntil([&] { return a.texture && b.texture && !wrong.loaded.empty(); }));
  EXPECT_EQ(a.source.loadFromType(), LoaderImageSource::kBundleSprite);
  EXPECT_EQ(a.region, (engine::Rect{10, 68, 30, 40})) << "rows counted from the top";
  EXPECT_EQ(a.loaded.front(), std::make_pair(true, std::string("ui/SpriteTexure@atlas$btn")));
  EXPECT_EQ(LoaderImageSource::TextureRef(a.texture.get()), 2);
  EXPECT_TRUE(wrong.error);
  EXPECT_EQ(wrong.loaded.front().first, false);
  EXPECT_LE(Count("ui/spritetexure"), 0) << "every answer lets the bundle go";

  engine::Texture2D* texture = a.texture.get();
  a.SetUrl("");
  LoaderImageSource::ClearSpriteCache(false);
  EXPECT_FALSE(texture->destroyed()) << "b still shows it";
  b.SetUrl("");
  LoaderImageSource::ClearSpriteTextureCacheByUrl("UI/SpriteTexure@atlas$btn");
  EXPECT_TRUE(texture->destroyed());
  EXPECT_TRUE(LoaderImageSource::sSpriteCache().empty());
}

TEST_F(LoaderImageSourceTest, WebPicturesShowOnlyTheCurrentUrlAndReportFailures) {
  TestLoader loader(core);
  loader.SetUrl(http.url("/avatar/1.png"));
  loader.SetUrl(http.url("/avatar/2.png"));  // before the first answer
  ASSERT_TRUE(Pump([&] { return !loader.loaded.empty(); }));
  Tick(5);
  EXPECT_EQ(loader.loaded, (std::vector<std::pair<bool, std::string>>{{true, http.url("/avatar/2.png")}}));
  engine::Texture2D* shown = loader.texture.get();

  // The cache's clears spare a shown picture.
  core.pictures().ClearNetHeadData();
  EXPECT_FALSE(shown->destroyed());
  loader.SetUrl(http.url("/missing/3.png"));
  EXPECT_TRUE(shown->destroyed()) << "let go, and no longer cached";
  ASSERT_TRUE(Pump([&] { return loader.loaded.size() == 2; }));
  EXPECT_EQ(loader.loaded.back(), std::make_pair(false, http.url("/missing/3.png")));
  EXPECT_TRUE(loader.error);
}

TEST_F(LoaderImageSourceTest, LocalPictureIsShownUploadedAndCachedUnderTheReply) {
  const fs::path file = fs::path(dir.str()) / "pick.png";
  {
    auto png = engine::EncodePng(engine::ImageRGBA8(6, 6));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  const std::string local = "file://" + file.string();
  struct Case {
    std::string reply;
    bool cached;
  } cases[] = {
      {"http://pics.example/avatar/7.png?v=2", true},
      {"../../StreamingAssets/x?y", false},  // not a picture URL: nothing cached or saved
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.reply);
    reply = c.reply;
    {
      std::lock_guard lock(mutex);
      uploadedParts.clear();
    }
    core.pictures().ClearNetHeadData();
    fs::remove_all(dir.path() / "persistent/head");
    TestLoader loader(core);
    loader.source.AddField("uid", "6");
    loader.source.AddField("uid", "7");
    std::vector<std::pair<std::string, int>> answers;
    loader.source.UpLoadImageToServer(local, http.url("/up"),
                                      std::function<void(std::string, int)>([&](std::string r, int code) {
                                        answers.emplace_back(r, code);
                                      }));
    ASSERT_TRUE(Pump([&] { return !answers.empty(); }));
    ASSERT_TRUE(Pump([&] { return !c.cached || !core.pictures().netImages().empty(); }));
    Tick(3);
    EXPECT_EQ(loader.source.loadFromType(), LoaderImageSource::kLocalPicture);
    ASSERT_TRUE(loader.texture);
    EXPECT_EQ(loader.texture->width(), 6);
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, int>>{{c.reply, 1}}));
    {
      std::lock_guard lock(mutex);
      EXPECT_EQ(uploadedParts, (std::vector<std::string>{"imageData=image.png", "uid=7"}));
    }
    EXPECT_EQ(core.pictures().netImages().count(Tessaro::NetImageCache::CacheKey(c.reply)), c.cached ? 1u : 0u);
    EXPECT_EQ(fs::exists(dir.path() / "persistent/head/avatar_7/v=2.png"), c.cached);
    EXPECT_FALSE(fs::exists(dir.path() / "persistent/StreamingAssets"));
  }

  // A local picture that cannot be read answers the upload with no picture.
  TestLoader loader(core);
  std::vector<std::pair<std::string, int>> answers;
  loader.source.UpLoadImageToServer(local + ".gone", http.url("/up"),
                                    std::function<void(std::string, int)>([&](std::string r, int code) {
                                      answers.emplace_back(r, code);
                                    }));
  ASSERT_TRUE(Pump([&] { return !answers.empty(); }));
  EXPECT_EQ(answers.front(), std::make_pair(std::string(), 2));
  EXPECT_TRUE(loader.error);
}

}  // namespace
