/*
 * Packs a small source tree into bundles, loads them back through the engine and compares the
 * assets with what went in. The fixture writes the tree into one temporary directory and packs
 * into another, so source and result stay apart. Further tests check that packing is repeatable,
 * that faulty trees are refused with an exact message, and that the command line tool reports
 * success or failure by its exit status.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/SceneTree.h"
#include "tests/support/TempDir.h"
#include "tools/pack/Packer.h"

using namespace engine;
using nlohmann::json;

namespace {

// A minimal component with one asset reference, used to see whether a reference written in a
// prefab's JSON points at the loaded object again after a round trip.
class SpriteRef : public CloneableComponent<SpriteRef> {
 public:
  std::string_view className() const override { return "PackTest.SpriteRef"; }
  void Deserialize(const json& fields, const AssetResolver& assets) override {
    // A missing field becomes an empty string, so Resolve is called in either case.
    target = assets.Resolve(fields.value("target", std::string()));
  }
  Ref<Object> target;
};

// The colour depends on both x and y, so a flipped, shifted or transposed image would not compare
// equal. At 32 by 16 nothing wraps: the largest red is 31 * 7 = 217 and the largest green 15 * 11
// = 165.
ImageRGBA8 Pattern(int w, int h) {
  ImageRGBA8 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = image.At(x, y);
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = 255;
    }
  return image;
}

// Built from the iterator range, so zero bytes inside PNG or WAV data are kept.
std::string Str(const std::vector<uint8_t>& v) { return {v.begin(), v.end()}; }

struct PackTest : testing::Test {
  testsupport::TempDir src, out;
  // A directory becomes a bundle through its bundle.pack file, and a reference reads bundle@asset.
  // The references form a chain: model/npc/npc needs ui/common and fx/car, and fx/car needs
  // shader/base. The expected dependency lists follow from this, so a changed reference here
  // changes them too.
  void Tree() {
    auto png = EncodePng(Pattern(32, 16));
    src.Write("UI/Common/bundle.pack", "");
    src.Write("UI/Common/Common.png", Str(png));
    src.Write("UI/Common/Common.sprites.json", R"([{"name":"btn_ok","rect":[0,0,16,16]},{"name":"btn_no","rect":[16,0,16,16],"pivot":[0,1]}])");
    // This material refers to a texture of its own bundle, which must not appear as a dependency.
    src.Write("UI/Common/base.mat.json", R"({"shader":"Sprites/Default","properties":{"_MainTex":"ui/common@Common"}})");
    src.Write("shader/base/bundle.pack", "");
    src.Write("shader/base/readme.txt", "shaders");
    src.Write("model/npc/npc/bundle.pack", "");
    // The reference is in upper case although the bundle's name comes out in lower case, so
    // resolving must ignore case. The second reference sits on a child object, which shows that
    // nested objects are searched as well.
    src.Write("model/npc/npc/npc@CarLight.prefab.json",
              R"({"name":"npc","components":[{"type":"PackTest.SpriteRef","target":"UI/COMMON@btn_no"}],
                 "children":[{"name":"fx","components":[{"type":"PackTest.SpriteRef","target":"fx/car@spark"}]}]})");
    // 4000 samples at 8000 per second give the length of 0.5 s checked after loading.
    src.Write("model/npc/npc/horn.wav", Str(MakeWav(1, 8000, 4000)));
    src.Write("fx/car/bundle.pack", "");
    src.Write("fx/car/spark.mat.json", R"({"shader":"Fx","properties":{"_Glow":2.5,"_Base":"shader/base@readme"}})");
    src.Write("lua/lua/bundle.pack", "");
    src.Write("lua/lua/Main.lua_64.bytes", "function Main() end");
    // There is no bundle.pack beside this file, so it must not end up in a bundle.
    src.Write("notabundle/stray.txt", "ignored");
  }
};

TEST_F(PackTest, RoundTripGivesBackEveryAssetWithItsDependencies) {
  // The component type has to be known before the prefab is loaded, or its JSON could not be
  // turned back into a SpriteRef.
  ComponentRegistry::Instance().Register<SpriteRef>("PackTest.SpriteRef");
  Tree();
  auto result = pack::Pack(src.path(), out.path());
  ASSERT_TRUE(result.ok()) << result.errors.front();
  std::vector<std::string> names;
  for (auto& b : result.bundles) names.push_back(b.name);
  // Names are the directory paths in lower case, in sorted order.
  EXPECT_EQ(names, (std::vector<std::string>{"fx/car", "lua/lua", "model/npc/npc", "shader/base", "ui/common"}));

  Engine engine;
  auto* manifestBundle = AssetBundle::LoadFromFile(out.path() / "StreamingAssets");
  ASSERT_TRUE(manifestBundle);
  auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->GetAllAssetBundles(), names);
  // shader/base is reached only through fx/car and therefore stands before it. The direct list
  // further down leaves it out.
  EXPECT_EQ(manifest->GetAllDependencies("model/npc/npc"),
            (std::vector<std::string>{"shader/base", "fx/car", "ui/common"}))
      << "dependencies of dependencies come first";
  EXPECT_EQ(manifest->GetDirectDependencies("model/npc/npc"), (std::vector<std::string>{"fx/car", "ui/common"}));
  EXPECT_TRUE(manifest->GetAllDependencies("ui/common").empty()) << "a reference to itself is no dependency";
  for (auto& b : result.bundles) {
    auto bytes = testsupport::ReadFile(out.path() / b.name);
    // The manifest's hash covers the bundle file exactly as it lies on disk.
    EXPECT_EQ(manifest->GetAssetBundleHash(b.name), Hash128::Compute(bytes)) << b.name;
  }

  // Open in load order and compare what comes back with the sources.
  for (auto& dep : manifest->GetAllDependencies("model/npc/npc"))
    ASSERT_TRUE(AssetBundle::LoadFromFile(out.path() / dep)) << dep;
  auto* ui = AssetBundle::Find("ui/common");
  ASSERT_TRUE(ui);
  EXPECT_EQ(ui->LoadAsset<Texture2D>("common")->image(), Pattern(32, 16)) << "pixels survive";
  auto* no = ui->LoadAsset<Sprite>("btn_no");
  EXPECT_EQ(no->rect(), (Rect{16, 0, 16, 16}));
  EXPECT_EQ(no->pivot(), (Vector2{0, 1}));
  // Compares pointers: the material must share the bundle's one texture object and not hold a
  // second copy.
  EXPECT_EQ(ui->LoadAsset<Material>("base")->mainTexture(), ui->LoadAsset<Texture2D>("common"));
  auto* fx = AssetBundle::Find("fx/car");
  EXPECT_FLOAT_EQ(fx->LoadAsset<Material>("spark")->GetFloat("_Glow"), 2.5f);
  EXPECT_EQ(fx->LoadAsset<Material>("spark")->GetTexture("_Base"), nullptr) << "a text asset is no texture";

  auto* npc = AssetBundle::LoadFromFile(out.path() / "model/npc/npc");
  ASSERT_TRUE(npc);
  auto* tree = npc->LoadAsset<SceneObject>("npc@carlight");
  ASSERT_TRUE(tree);
  // Again a pointer comparison, this time across bundles: the prefab's reference leads to the very
  // sprite loaded from ui/common.
  EXPECT_EQ(tree->GetComponent<SpriteRef>()->target.get(), no);
  EXPECT_FLOAT_EQ(npc->LoadAsset<AudioClip>("horn")->length(), 0.5f);
  auto* lua = AssetBundle::LoadFromFile(out.path() / "lua/lua");
  EXPECT_EQ(lua->LoadAsset<TextAsset>("Main.lua_64.bytes")->text(), "function Main() end") << "bytes survive";
  EXPECT_EQ(AssetBundle::Find("notabundle"), nullptr);
}

// The second run writes over the first one's output. Equal hashes mean that neither the time nor
// files left from an earlier run get into a bundle.
TEST_F(PackTest, PackingTwiceGivesTheSameHashes) {
  Tree();
  auto first = pack::Pack(src.path(), out.path());
  auto second = pack::Pack(src.path(), out.path());
  ASSERT_TRUE(first.ok() && second.ok());
  for (size_t i = 0; i < first.bundles.size(); ++i) EXPECT_EQ(first.bundles[i].hash, second.bundles[i].hash);
}

TEST_F(PackTest, BadTreesAreRefusedAndNothingIsWritten) {
  // A null text in files stands for the bytes of a valid 4 by 4 PNG, and a null error means that
  // only the refusal is checked, not its wording.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* error;
  };
  // In the cycle case a/x names b@y and b/y names a@x, and the message spells out the path back to
  // its start. The sprite case asks for 9 by 9 pixels of a 4 by 4 image. In the same-name case
  // x.txt and x.bytes both shorten to x.
  const Case cases[] = {
      {"cycle",
       {{"a/bundle.pack", ""}, {"a/x.prefab.json", R"({"r":"b@y"})"}, {"b/bundle.pack", ""}, {"b/y.mat.json", R"({"shader":"s","properties":{"t":"a@x"}})"}},
       "dependency cycle: a -> b -> a"},
      {"nested", {{"a/bundle.pack", ""}, {"a/b/bundle.pack", ""}}, "bundle a/b lies inside the path of bundle a"},
      {"sprite outside", {{"a/bundle.pack", ""}, {"a/p.png", nullptr}, {"a/p.sprites.json", R"([{"name":"s","rect":[0,0,9,9]}])"}},
       "a/p.png: sprite s lies outside the image"},
      {"bad json", {{"a/bundle.pack", ""}, {"a/t.prefab.json", "{"}}, "a/t.prefab.json: not a JSON object"},
      {"bad image", {{"a/bundle.pack", ""}, {"a/p.png", "nope"}}, nullptr},
      {"same asset name", {{"a/bundle.pack", ""}, {"a/x.txt", "1"}, {"a/x.bytes", "2"}}, "a/x.txt: another file of the bundle gives the asset name x"},
      {"manifest name", {{"StreamingAssets/bundle.pack", ""}}, "the bundle name streamingassets is taken by the manifest"},
  };
  const auto png = Str(EncodePng(Pattern(4, 4)));
  for (auto& c : cases) {
    // Fresh directories for each case, so the check for a written manifest can't see one from the
    // case before.
    testsupport::TempDir s, o;
    for (auto& [name, text] : c.files) s.Write(name, text ? text : png);
    auto result = pack::Pack(s.path(), o.path());
    ASSERT_FALSE(result.ok()) << c.what;
    if (c.error) {
      EXPECT_EQ(result.errors.front(), c.error) << c.what;
    }
    // The manifest stands in for the whole output here: a refused tree must not leave one behind.
    EXPECT_FALSE(std::filesystem::exists(o.path() / "StreamingAssets")) << c.what;
  }
}

TEST_F(PackTest, CommandLineToolPacksAndFailsWithAStatus) {
  Tree();
  auto command = std::string(TESSARO_PACK_EXE) + " -q " + src.str() + " " + out.str();
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(out.path() / "StreamingAssets"));
  EXPECT_TRUE(std::filesystem::exists(out.path() / "model/npc/npc"));
  // The source directory does not exist. The tool's message on stderr is discarded, since only the
  // status matters.
  auto missing = std::string(TESSARO_PACK_EXE) + " -q " + (src.path() / "nope").string() + " " + out.str() + " 2>/dev/null";
  EXPECT_NE(std::system(missing.c_str()), 0);
}

}  // namespace
