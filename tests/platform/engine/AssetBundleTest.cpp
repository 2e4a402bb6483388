/*
 * Each test writes bundles with AssetBundleWriter into a temporary streaming folder, opens them
 * through AssetBundle, and checks what loads, what is refused and what gets logged. A fresh
 * fixture, with its own folder and Engine, is built for each test, so the streaming folder starts
 * without files from earlier tests. Objects that may be destroyed along the way are watched
 * through Ref handles, which turn empty instead of dangling. Asynchronous requests move forward
 * only when the test calls Engine::Tick, so the frame on which something completes is under the
 * test's control.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleSystem.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "tests/support/TempDir.h"

using namespace engine;
using nlohmann::json;

namespace {

// A template component that refers to another asset.
class SpriteHolder : public CloneableComponent<SpriteHolder> {
 public:
  std::string_view className() const override { return "Test.SpriteHolder"; }
  // A missing field leaves the reference empty. So does a reference that the resolver can't find,
  // because its null result is assigned as it is; the template test relies on that.
  void Deserialize(const json& fields, const AssetResolver& assets) override {
    if (fields.contains("sprite")) sprite = assets.Resolve(fields["sprite"].get<std::string>());
  }
  Ref<Object> sprite;
};

ImageRGBA8 Solid(int w, int h, uint8_t r) {
  ImageRGBA8 image(w, h);
  // The comma makes both assignments part of the loop body. Pixels are four bytes each, so i steps
  // over the red bytes and i + 3 is the alpha; a 2x2 image has 16 bytes and is visited at 0, 4, 8
  // and 12.
  for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = r, image.pixels[i + 3] = 255;
  return image;
}

struct AssetBundleTest : testing::Test {
  // The registered name has to equal both className() and the "type" string in the template JSON,
  // since the component is looked up by that text.
  AssetBundleTest() { ComponentRegistry::Instance().Register<SpriteHolder>("Test.SpriteHolder"); }
  // Declared ahead of engine because members are initialised in declaration order and Folders(dir)
  // reads it. Destruction runs the other way, so the engine goes first.
  testsupport::TempDir dir;
  Engine engine{Folders(dir)};
  // Static, as it runs inside a member initialiser and needs nothing from the fixture but the
  // folder passed in.
  static ApplicationInfo Folders(const testsupport::TempDir& d) {
    ApplicationInfo info;
    info.persistentDataPath = d.str() + "/persistent";
    info.streamingAssetsPath = d.str() + "/streaming";
    return info;
  }

  // The bundle name doubles as the relative path, so "ui/common" lands in streaming/ui/common.
  // EXPECT is used because gtest's ASSERT macros can't return from a function that has a result;
  // the path comes back even when writing failed.
  std::filesystem::path Write(const AssetBundleWriter& writer) {
    auto path = dir.path() / "streaming" / writer.bundleName();
    std::string why;
    EXPECT_TRUE(writer.WriteTo(path, &why)) << why;
    return path;
  }
  // The bundle shared by most tests. Several of them depend on its names, and
  // LoadAllGivesAssetsAndSubAssetsInOrder also on the order of these calls, so adding or moving an
  // entry means updating that list.
  std::filesystem::path WriteUi() {
    AssetBundleWriter ui("ui/common");
    ui.AddTexture("Common", Solid(64, 32, 200), {{"btn_ok", {0, 0, 32, 16}, {0.5f, 0.5f}}, {"btn_no", {32, 0, 32, 16}, {0, 0}}});
    ui.AddText("Main.lua_64", "print('hi')");
    ui.Add("Patcher.lua_64", "TextAsset", "Patcher.lua_64.bytes", {'x'});
    // One channel at 1000 Hz with 500 samples, which gives the length of 0.5 seconds checked
    // later.
    ui.AddAudio("click", MakeWav(1, 1000, 500));
    // "@Common" has no bundle name before the @ and is expected to find the texture of this same
    // bundle. References into other bundles are written as bundle@asset.
    ui.AddMaterial("base", {{"shader", "Sprites/Default"}, {"renderQueue", 3050},
                            {"properties", {{"_MainTex", "@Common"}, {"_Color", {1, 1, 1, 0.5}}, {"_Cutoff", 0.25}}}});
    return Write(ui);
  }
};

TEST_F(AssetBundleTest, LoadsEveryAssetTypeByNameIgnoringCase) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(WriteUi());
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->bundleName(), "ui/common");

  auto* texture = bundle->LoadAsset<Texture2D>("COMMON");
  ASSERT_TRUE(texture);
  // The lookup ignores case, but the object keeps the spelling it was written with.
  EXPECT_EQ(texture->name(), "Common");
  EXPECT_EQ(texture->width(), 64);
  EXPECT_EQ(texture->image().At(5, 5)[0], 200);
  // Repeated loads have to return the same object. The pointer comparisons for the sprite's
  // texture and the material's main texture below depend on it.
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("common"), texture) << "one object per asset";

  auto* sprite = bundle->LoadAsset<Sprite>("Btn_Ok");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), texture);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 32, 16}));
  EXPECT_EQ(bundle->LoadAsset<Sprite>("common")->name(), "btn_ok") << "a texture offers its first sprite";

  EXPECT_EQ(bundle->LoadAsset<TextAsset>("main.lua_64")->text(), "print('hi')");
  // The asset is named without ".bytes"; that suffix belongs only to the file name given as the
  // third argument of Add.
  EXPECT_EQ(bundle->LoadAsset<TextAsset>("patcher.LUA_64.bytes")->text(), "x") << "by file name too";
  EXPECT_FLOAT_EQ(bundle->LoadAsset<AudioClip>("click")->length(), 0.5f);

  auto* material = bundle->LoadAsset<Material>("base");
  ASSERT_TRUE(material);
  EXPECT_EQ(material->shader(), "Sprites/Default");
  EXPECT_EQ(material->renderQueue(), 3050);
  EXPECT_EQ(material->mainTexture(), texture);
  EXPECT_EQ(material->GetColor("_Color").a, 0.5f);

  // The name exists but belongs to a text asset, so the result is null and not an object of the
  // wrong type.
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("main.lua_64"), nullptr) << "wrong type";
  EXPECT_EQ(bundle->LoadAsset<Object>("nope"), nullptr);
  EXPECT_TRUE(bundle->Contains("MAIN.lua_64"));
}

TEST_F(AssetBundleTest, LoadAllGivesAssetsAndSubAssetsInOrder) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(WriteUi());
  ASSERT_TRUE(bundle);
  // A sprite is a sub-asset of its texture, yet it is listed when asked for by its own type, in
  // the order given to AddTexture.
  auto sprites = bundle->LoadAllAssets(AssetType::Of<Sprite>());
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0]->name(), "btn_ok");
  EXPECT_EQ(sprites[1]->name(), "btn_no");
  // Object is the common base, so nothing is filtered out: each texture is followed directly by
  // its sprites, then the next entry comes.
  auto all = bundle->LoadAllAssets(AssetType::Of<Object>());
  std::vector<std::string> names;
  for (auto* o : all) names.push_back(o->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Common", "btn_ok", "btn_no", "Main.lua_64", "Patcher.lua_64", "click", "base"}));
}

TEST_F(AssetBundleTest, OneOpenPerBundleName) {
  auto path = WriteUi();
  LogCapture log;
  AssetBundle* first = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  // A copy at another path still carries the same name.
  std::filesystem::copy_file(path, dir.path() / "copy");
  // The duplicate check goes by the name stored in the bundle, so a different path doesn't get
  // round it.
  EXPECT_EQ(AssetBundle::LoadFromFile(dir.path() / "copy"), nullptr);
  // Closing the bundle frees its name, even though loaded objects would be kept, and the copy can
  // then be opened.
  first->Unload(false);
  EXPECT_TRUE(AssetBundle::LoadFromFile(dir.path() / "copy"));
}

TEST_F(AssetBundleTest, MissingFilesAreSilentAndDamagedOnesLogged) {
  LogCapture log;
  EXPECT_EQ(AssetBundle::LoadFromFile(dir.path() / "nope"), nullptr);
  // A file that isn't there gives null without a log entry of any level; callers have to check the
  // result.
  EXPECT_EQ(log.Entries().size(), 0u);
  dir.Write("junk", "not a zip");
  EXPECT_EQ(AssetBundle::LoadFromFile(dir.path() / "junk"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);

  // A damaged entry (its CRC no longer matches) fails the open.
  AssetBundleWriter broken("broken");
  broken.Add("a", "TextAsset", "a.bytes", std::vector<uint8_t>(200, 'a'));
  auto bytes = broken.ToBytes();
  // XOR with a nonzero value is sure to change the byte, whatever it held.
  bytes[45] ^= 0x55;  // inside the first entry's data
  EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);
  // The count is cumulative: one error from the junk file and one from the damaged entry.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// The container is intact, so opening succeeds; the three bytes are no image, and that shows only
// when the asset is loaded.
TEST_F(AssetBundleTest, UndecodablePayloadGivesNoneWithAnError) {
  AssetBundleWriter w("bad/payload");
  w.Add("pic", "Texture2D", "pic.png", {1, 2, 3});
  auto* bundle = AssetBundle::LoadFromFile(Write(w));
  ASSERT_TRUE(bundle);
  // Capture begins after the open, so the single error counted comes from LoadAsset.
  LogCapture log;
  EXPECT_EQ(bundle->LoadAsset<Texture2D>("pic"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(AssetBundleTest, AsyncOpenCompletesOnALaterFrameAndCanBeHeld) {
  auto path = WriteUi();
  auto request = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  // Even a file that is ready on disk isn't reported as done in the frame of the request; one tick
  // completes it.
  engine.Tick(0.02f);
  ASSERT_TRUE(request->isDone());
  ASSERT_TRUE(request->assetBundle());
  // The same bundle is opened again below, which would be refused while this one is open.
  request->assetBundle()->Unload(false);

  // Holds go by bundle name, not by path. The request stays pending through five ticks, and after
  // the release it still takes one more tick to finish.
  AssetBundleSystem::Get().HoldOpens("ui/common");
  auto held = AssetBundle::LoadFromFileAsync(path);
  for (int i = 0; i < 5; ++i) engine.Tick(0.02f);
  EXPECT_FALSE(held->isDone());
  AssetBundleSystem::Get().ReleaseOpens("ui/common");
  engine.Tick(0.02f);
  EXPECT_TRUE(held->isDone());
  EXPECT_TRUE(held->assetBundle());

  auto assetRequest = held->assetBundle()->LoadAssetAsync("common", AssetType::Of<Texture2D>());
  EXPECT_FALSE(assetRequest->isDone());
  engine.Tick(0.02f);
  ASSERT_TRUE(assetRequest->isDone());
  EXPECT_EQ(assetRequest->asset()->name(), "Common");
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysWhatWasLoaded) {
  auto path = WriteUi();
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  // The raw pointer must not be used after Unload, so this Ref is what shows that the bundle
  // itself has gone.
  Ref<AssetBundle> handle = bundle;
  Ref<Texture2D> texture = bundle->LoadAsset<Texture2D>("common");
  Ref<Sprite> sprite = bundle->LoadAsset<Sprite>("btn_ok");
  bundle->Unload(false);
  EXPECT_FALSE(handle);
  ASSERT_TRUE(texture) << "Unload(false) keeps loaded objects";
  EXPECT_EQ(sprite->texture(), texture.get());
  // A frame is run because destroyed objects may be freed only at its end; the texture has to
  // survive that as well.
  engine.Tick(0.02f);
  EXPECT_TRUE(texture);

  bundle = AssetBundle::LoadFromFile(path);
  ASSERT_TRUE(bundle);
  Ref<Texture2D> second = bundle->LoadAsset<Texture2D>("common");
  EXPECT_NE(second.get(), texture.get()) << "a reopened bundle loads afresh";
  // Unload(true) destroys what this opening loaded. The texture left over from the first opening
  // belongs to no open bundle any more and stays.
  bundle->Unload(true);
  EXPECT_FALSE(second);
  EXPECT_TRUE(texture);
}

TEST_F(AssetBundleTest, UnloadAllClosesEveryBundleAndInvalidatesHandles) {
  AssetBundleWriter other("fx/common");
  other.AddText("x", "x");
  Ref<AssetBundle> a = AssetBundle::LoadFromFile(WriteUi());
  Ref<AssetBundle> b = AssetBundle::LoadFromFile(Write(other));
  Ref<Object> text = b->LoadAsset<TextAsset>("x");
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 2u);
  AssetBundle::UnloadAllAssetBundles(false);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(text);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
  // Opening succeeds again, so closing all bundles has also released their names.
  EXPECT_TRUE(AssetBundle::LoadFromFile(dir.path() / "streaming/fx/common"));
}

TEST_F(AssetBundleTest, TemplatesResolveReferencesAgainstOpenBundles) {
  // Opened before the template is loaded, since references are resolved against the bundles open
  // at that moment.
  AssetBundle* ui = AssetBundle::LoadFromFile(WriteUi());
  AssetBundleWriter npc("model/npc/npc");
  // The name in the JSON root is overridden by the asset name, as the check on tree->name() shows.
  // Children keep theirs.
  npc.AddTemplate("npc@CarLight", {{"name", "ignored"},
                                   {"tag", "CarLight"},
                                   {"components", {{{"type", "Test.SpriteHolder"}, {"sprite", "ui/common@btn_no"}}}},
                                   {"children", {{{"name", "light"},
                                                  {"components", {{{"type", "Test.SpriteHolder"}, {"sprite", "fx/gone@x"}}}}}}}});
  AssetBundle* bundle = AssetBundle::LoadFromFile(Write(npc));
  ASSERT_TRUE(bundle);
  // The warning is expected from loading the template, not from opening its bundle.
  LogCapture log;
  auto* tree = bundle->LoadAsset<SceneObject>("NPC@carlight");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->name(), "npc@CarLight");
  EXPECT_EQ(tree->tag(), "CarLight");
  EXPECT_FALSE(tree->inScene());
  EXPECT_EQ(tree->GetComponent<SpriteHolder>()->sprite.get(), ui->LoadAsset<Sprite>("btn_no"));
  ASSERT_EQ(tree->children().size(), 1u);
  // An unresolved reference doesn't fail the load: the component exists with an empty sprite, one
  // miss is counted and one warning names the asset and the reference.
  EXPECT_FALSE(tree->children()[0]->GetComponent<SpriteHolder>()->sprite);
  EXPECT_EQ(AssetBundleSystem::Get().missingReferences(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "AssetBundle model/npc/npc: npc@CarLight refers to \"fx/gone@x\", which is not loaded"));

  // The clone carries the sprite already resolved in the template, and unlike the template it is
  // part of the scene.
  auto* clone = engine.Instantiate(*tree);
  EXPECT_TRUE(clone->inScene());
  EXPECT_EQ(clone->GetComponent<SpriteHolder>()->sprite.get(), ui->LoadAsset<Sprite>("btn_no"));

  Ref<SceneObject> templateRef = tree;
  bundle->Unload(true);
  EXPECT_FALSE(templateRef);
  EXPECT_TRUE(clone->inScene()) << "instances are the scene's, not the bundle's";
  // One more frame runs with the template destroyed and its clone still in the scene.
  engine.Tick(0.02f);
}

TEST_F(AssetBundleTest, WriterIsDeterministic) {
  AssetBundleWriter a("x");
  a.AddText("t", "same").AddTexture("p", Solid(2, 2, 9));
  // Serialising the same writer twice must give equal bytes, so ToBytes may not alter the writer.
  // The second writer then shows that equal input is enough, which content hashes depend on.
  EXPECT_EQ(a.ToBytes(), a.ToBytes());
  AssetBundleWriter b("x");
  b.AddText("t", "same").AddTexture("p", Solid(2, 2, 9));
  EXPECT_EQ(Hash128::Compute(a.ToBytes()), Hash128::Compute(b.ToBytes()));
}

}  // namespace
