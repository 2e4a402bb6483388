/*
 * Checks how requests for assets are gathered, served and answered. Requests for one bundle share
 * a list: the bundle is opened once, each request adds one to its reference count, and the
 * callbacks run in the order asked. The fixture writes real bundles and a manifest, and each test
 * then asks through assets and ticks until the answers arrive. Native callbacks, script callbacks,
 * single prefabs and materials each have their own rules for failure and release, which the tests
 * compare with the registry's counts and the engine's open bundles.
 */
#include "tests/resources/ResourceFixture.h"

using namespace restest;
using engine::LogCapture;
using engine::LogLevel;
using nlohmann::json;

namespace {

engine::ImageRGBA8 Solid(int w, int h, uint8_t r) {
  engine::ImageRGBA8 image(w, h);
  // Pixels are four bytes each, so the step of 4 lands on red and the offset of 3 on alpha; green
  // and blue keep what the image was created with.
  for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = r, image.pixels[i + 3] = 255;
  return image;
}

struct AssetRequestsTest : ResourceFixture {
  // The bundles and the manifest must be written before Initialize, which reads the manifest. The
  // icons bundle depends on shader/base, so its load and release can be followed through a
  // dependency. Its two textures carry three sprites: cn and en on the first, tr on the second.
  void SetUp() override {
    Bundle("model/npc/npc", {"npc@CarLight", "npc@Bus"});
    engine::AssetBundleWriter ui("ui/icons");
    ui.AddTexture("icons@Flag", Solid(8, 4, 10), {{"cn", {0, 0, 4, 4}, {}}, {"en", {4, 0, 4, 4}, {}}});
    ui.AddTexture("icons@other", Solid(2, 2, 20), {{"tr", {0, 0, 2, 2}, {}}});
    ui.AddText("notes", "n");
    ASSERT_TRUE(ui.WriteTo(Packaged() + "ui/icons"));
    engine::AssetBundleWriter shade("shader/base");
    shade.AddText("s", "s");
    ASSERT_TRUE(shade.WriteTo(Packaged() + "shader/base"));
    Manifest({{"model/npc/npc", {}}, {"ui/icons", {"shader/base"}}, {"shader/base", {}}});
    Initialize();
  }
};

TEST_F(AssetRequestsTest, SameFrameRequestsOpenOnceAndAreAnsweredInOrder) {
  // Taken after Initialize, so the difference below leaves out the opens done at start-up.
  const auto before = Opens();
  std::vector<std::string> order;
  Answer a, b, c;
  assets.LoadPrefab("model/npc/npc", {"npc@carlight"}, Into(a, &order, "a"));
  assets.LoadPrefab("Model/Npc/Npc", {"npc@bus"}, Into(b, &order, "b"));
  // A full path, the same path in other letter case and the short name must all end in one request
  // list; otherwise the bundle would be opened more than once.
  assets.LoadPrefab("npc", {"npc@carlight"}, Into(c, &order, "c"));
  ASSERT_TRUE(TickUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Opens() - before, 1u);
  // One open but three counts: each request holds its own reference and needs its own release.
  EXPECT_EQ(Count("model/npc/npc"), 3);
  ASSERT_EQ(a.objects.size(), 1u);
  EXPECT_EQ(a.objects[0]->name(), "npc@CarLight");
  EXPECT_EQ(a.objects[0], c.objects[0]) << "one template object per asset";
  EXPECT_FALSE(core.requests().Contains("model/npc/npc"));
}

TEST_F(AssetRequestsTest, RequestMadeWhileServingIsAnsweredInTheSamePass) {
  Answer inner;
  bool outer = false;
  assets.LoadPrefab("model/npc/npc", {"npc@bus"},
                    Tessaro::BundleLoadCallback([&](engine::AssetBundle*, const Tessaro::ObjectArray&, const std::string&) {
                      outer = true;
                      // The entry for the bundle still exists while its callbacks run, so this
                      // request is added to the list being served. The serving loop has to allow
                      // the list to grow under it.
                      assets.LoadPrefab("model/npc/npc", {"npc@carlight"}, Into(inner));
                      EXPECT_TRUE(core.requests().Contains("model/npc/npc")) << "joined the running pass";
                    }));
  ASSERT_TRUE(TickUntil([&] { return inner.called; }));
  EXPECT_TRUE(outer);
  // Two requests were served, so the inner one counts like any other.
  EXPECT_EQ(Count("model/npc/npc"), 2);
}

TEST_F(AssetRequestsTest, MissingNamesKeepTheirSlotsAndSubAssetRequestsGiveEveryOne) {
  LogCapture log;
  Answer two;
  assets.LoadPrefab("model/npc/npc", {"npc@bus", "npc@nope"}, Into(two));
  Answer sprites;
  // With the last argument true the asset names are not used to choose, so "whatever" still gives
  // every sprite of both textures.
  assets.LoadAsset(engine::AssetType::Of<engine::Sprite>(), "ui/icons", {"whatever"}, "tag", Into(sprites), {}, true);
  ASSERT_TRUE(TickUntil([&] { return two.called && sprites.called; }));
  ASSERT_EQ(two.objects.size(), 2u);
  EXPECT_TRUE(two.objects[0]);
  // The missing name leaves a null in its place, so that objects[i] still belongs to names[i];
  // callers must check each object.
  EXPECT_EQ(two.objects[1], nullptr);
  EXPECT_EQ(log.Entries().size(), 0u) << "a missing name is not logged";
  std::vector<std::string> names;
  for (auto* o : sprites.objects) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"cn", "en", "tr"}));
  // The tag passed with the request comes back as the callback's last argument.
  EXPECT_EQ(sprites.url, "tag");
}

TEST_F(AssetRequestsTest, FailedBundleAnswersNativeCallbacksAndReleasesScriptOnes) {
  LogCapture log;
  Answer native;
  // The token counts the live copies of the script callback: the test holds one and the stored
  // function another, which makes 2. Back at 1, the function has been destroyed and not just
  // skipped.
  auto token = std::make_shared<int>(0);
  bool scriptCalled = false;
  assets.LoadPrefab("nope/gone", {"x"}, Into(native));
  assets.LoadPrefab("nope/gone", {"x"},
                    Tessaro::ScriptLoadCallback(std::function<void(engine::AssetBundle*, const Tessaro::ObjectArray&)>(
                        [&, token](engine::AssetBundle*, const Tessaro::ObjectArray&) { scriptCalled = true; })));
  EXPECT_EQ(token.use_count(), 2);
  ASSERT_TRUE(TickUntil([&] { return native.called; }));
  // Native callers are told of the failure by a null bundle and an empty object list; the script
  // function is dropped without a call.
  EXPECT_EQ(native.bundle, nullptr);
  EXPECT_TRUE(native.objects.empty());
  EXPECT_EQ(native.url, "");
  EXPECT_FALSE(scriptCalled);
  EXPECT_EQ(token.use_count(), 1) << "the script function is released";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "OnLoadAsset--->>>nope/gone"));
  EXPECT_FALSE(core.requests().Contains("nope/gone"));
}

TEST_F(AssetRequestsTest, ScriptCallbackGetsTheBundleAndObjectsAndIsReleased) {
  auto token = std::make_shared<int>(0);
  engine::AssetBundle* seen = nullptr;
  size_t count = 0;
  assets.LoadPrefab("model/npc/npc", {"npc@bus"},
                    Tessaro::ScriptLoadCallback(std::function<void(engine::AssetBundle*, const Tessaro::ObjectArray&)>(
                        [&, token](engine::AssetBundle* b, const Tessaro::ObjectArray& o) {
                          seen = b;
                          count = o.size();
                        })));
  ASSERT_TRUE(TickUntil([&] { return seen != nullptr; }));
  EXPECT_EQ(count, 1u);
  // A served script callback is let go as well, so nothing it captured lives on after the answer.
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(AssetRequestsTest, ACallbackThatThrowsIsLoggedAndTheOthersStillRun) {
  LogCapture log;
  Answer after;
  assets.LoadPrefab("model/npc/npc", {"npc@bus"},
                    Tessaro::BundleLoadCallback([](engine::AssetBundle*, const Tessaro::ObjectArray&, const std::string&) {
                      // Thrown in the middle of serving a list, so the exception must stop at this
                      // callback and not reach the request behind it.
                      throw std::runtime_error("attempt to index a nil value");
                    }));
  assets.LoadPrefab("model/npc/npc", {"npc@bus"}, Into(after));
  ASSERT_TRUE(TickUntil([&] { return after.called; }));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "A load callback of model/npc/npc failed: attempt to index a nil value"));
  EXPECT_FALSE(core.requests().Contains("model/npc/npc"));
  // The request whose callback threw still counts, so two references are held and the entry is
  // gone from the request list.
  EXPECT_EQ(Count("model/npc/npc"), 2);
  Answer later;
  assets.LoadPrefab("model/npc/npc", {"npc@bus"}, Into(later));
  EXPECT_TRUE(TickUntil([&] { return later.called; })) << "the bundle still serves";
}

TEST_F(AssetRequestsTest, PrefabByUri) {
  engine::SceneObject* got = nullptr;
  bool called = false;
  // The part before the @ names the bundle in any letter case, and the last path part,
  // npc@CarLight, names the asset.
  assets.LoadPrefab("Model/Npc/npc@CarLight", [&](engine::SceneObject* o) {
    called = true;
    got = o;
  });
  ASSERT_TRUE(TickUntil([&] { return called; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name(), "npc@CarLight");

  // An asset that is not a template, and a missing bundle, both give none.
  for (auto uri : {"model/npc/npc@text", "model/nothing/here@x"}) {
    called = false;
    // A marker that is never dereferenced: only an answer that really passes null can change it to
    // nullptr.
    got = reinterpret_cast<engine::SceneObject*>(1);
    assets.LoadPrefab(uri, [&](engine::SceneObject* o) {
      called = true;
      got = o;
    });
    ASSERT_TRUE(TickUntil([&] { return called; })) << uri;
    EXPECT_EQ(got, nullptr) << uri;
  }
}

TEST_F(AssetRequestsTest, MaterialLoadsShareOneMaterialAndReleaseTheTextureBundlesDependencies) {
  engine::Material base("Sprites/Default");
  base.SetColor("_Color", {1, 0, 0, 1});
  engine::Material* first = nullptr;
  engine::Material* second = nullptr;
  // Both requests start before any tick, so the second arrives while no material is cached yet and
  // must still get the same object.
  assets.LoadMaterial("ui/icons@flag", &base, [&](engine::Material* m) { first = m; });
  assets.LoadMaterial("ui/icons@flag", &base, [&](engine::Material* m) { second = m; });
  ASSERT_TRUE(TickUntil([&] { return first && second; }));
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->shader(), "Sprites/Default");
  // The new material takes its shader and colour from the base and its main texture from the
  // bundle.
  EXPECT_EQ(first->GetColor("_Color"), (engine::Color{1, 0, 0, 1}));
  ASSERT_TRUE(first->mainTexture());
  EXPECT_EQ(first->mainTexture()->name(), "icons@Flag") << "picked by lower-cased name among all textures";
  EXPECT_TRUE(EngineHasOpen("ui/icons"));
  // The texture's bundle stays open but holds no reference, while its dependency shader/base has
  // been closed.
  EXPECT_EQ(Count("ui/icons"), 0);
  EXPECT_FALSE(EngineHasOpen("shader/base"));

  engine::Material* cached = nullptr;
  // There is no tick between this call and the check, so the callback must run before LoadMaterial
  // returns.
  assets.LoadMaterial("ui/icons@flag", &base, [&](engine::Material* m) { cached = m; });
  EXPECT_EQ(cached, first) << "answered from the cache at once";
}

TEST_F(AssetRequestsTest, NamesFromOutsideAreCheckedBeforeUse) {
  LogCapture log;
  Answer escape;
  assets.LoadPrefab("../../etc/passwd", {"x"}, Into(escape));
  // A refused name still gets an answer, with a null bundle, so the caller isn't left waiting.
  ASSERT_TRUE(TickUntil([&] { return escape.called; }));
  EXPECT_FALSE(escape.bundle);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Bundle name refused: \"../../etc/passwd\""));

  // A version that can't be read throws from the call itself, before an entry is made, so no
  // request is left in the list.
  EXPECT_THROW(assets.LoadPrefab("http://s/StreamingAssets/ui/x?ver=abc", {"x"}, Tessaro::BundleLoadCallback()),
               std::invalid_argument);
  EXPECT_FALSE(core.requests().Contains("ui/x"));
}

}  // namespace
