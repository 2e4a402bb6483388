// Scene files and templates from outside: deep trees are refused with a clear error
// instead of running the stack out, and parse errors keep their line and column.

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// An object whose only child chain nests depth levels (the root is level 1).
std::string Chain(int depth) {
  // Built with loops, so the depth of the text costs no stack here. Chain(2) gives
  // {"name":"n1","children":[{"name":"n2"}]}: the first loop opens the levels, the single brace
  // closes the innermost and the last loop closes the rest.
  std::string text;
  for (int i = 1; i <= depth; ++i) {
    text += "{\"name\":\"n" + std::to_string(i) + "\"";
    if (i < depth) text += ",\"children\":[";
  }
  text += "}";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text;
}

// Follows first children just as Chain nests them, so a lone object counts as 1, matching Chain's
// numbering.
int DepthOf(const engine::SceneObject* object) {
  int depth = 1;
  while (object->transform()->childCount() > 0) {
    object = object->transform()->GetChild(0)->sceneObject();
    ++depth;
  }
  return depth;
}

struct SceneTreeTest : testing::Test {
  // BuildScene takes no engine argument; its objects arrive among this engine's roots.
  engine::Engine engine;
};

TEST_F(SceneTreeTest, TreesUpToTheCapBuildAndDeeperOnesFailWithoutBuilding) {
  struct Case {
    int depth;
    bool builds;
  };
  // The cap itself must build and one level more must fail, which pins the limit exactly; 30'000
  // shows that far deeper input is refused too, not just input near the limit.
  for (auto c : {Case{1, true}, Case{engine::kMaxSceneTreeDepth, true}, Case{engine::kMaxSceneTreeDepth + 1, false},
                 Case{30'000, false}}) {
    SCOPED_TRACE(c.depth);
    LogCapture log;
    // A valid object comes before the chain, so a failure that left half the file in the scene
    // would show as one extra root. Success adds two roots, the chain being the last.
    const std::string scene = "{\"objects\":[{\"name\":\"first\"}," + Chain(c.depth) + "]}";
    const size_t before = engine.roots().size();
    EXPECT_EQ(engine::BuildScene(scene, engine::NoAssets{}), c.builds);
    if (c.builds) {
      ASSERT_EQ(engine.roots().size(), before + 2);
      EXPECT_EQ(DepthOf(engine.roots().back().get()), c.depth);
    } else {
      EXPECT_EQ(engine.roots().size(), before) << "nothing of the file goes into the scene";
      EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Scene file: "));
      EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "deeper than 1000 levels"));
    }
  }
}

TEST_F(SceneTreeTest, ChildrenKeepTheirOrderAndPlaceAtEveryLevel) {
  // The 7 stands between two objects on purpose: it is skipped without leaving a gap, so b becomes
  // child 1.
  auto tree = engine::BuildSceneTree(nlohmann::json::parse(R"({"name": "root", "children": [
      {"name": "a", "children": [{"name": "a1"}, {"name": "a2", "children": [{"name": "a2x"}]}]},
      7,
      {"name": "b", "position": [1, 2, 3]}]})"),
                                     engine::NoAssets{});
  auto name = [](engine::Transform* t, size_t i) { return t->GetChild(i)->sceneObject()->name(); };
  auto* root = tree->transform();
  ASSERT_EQ(root->childCount(), 2u) << "a child that is not an object is skipped";
  EXPECT_EQ(name(root, 0), "a");
  EXPECT_EQ(name(root, 1), "b");
  EXPECT_EQ(root->GetChild(1)->localPosition(), (engine::Vector3{1, 2, 3}));
  auto* a = root->GetChild(0);
  ASSERT_EQ(a->childCount(), 2u);
  EXPECT_EQ(name(a, 0), "a1");
  EXPECT_EQ(name(a, 1), "a2");
  EXPECT_EQ(name(a->GetChild(1), 0), "a2x");
}

class Speed : public engine::CloneableComponent<Speed> {
 public:
  std::string_view className() const override { return "SceneTreeTest.Speed"; }
  void Deserialize(const nlohmann::json& fields, const engine::AssetResolver&) override {
    // A missing field gives 0, but a field of another kind, such as "fast", makes the JSON library
    // throw; the builder is expected to catch that and drop the component.
    value = fields.value("value", 0.0f);
  }
  float value = 0;
};

// Fields of the wrong kind are logged and fall back; a component whose own fields
// do not read is left out. Nothing escapes the build.
TEST_F(SceneTreeTest, FieldsOfTheWrongKindAreLoggedAndTheRestIsBuilt) {
  // The builder finds component classes by their type name, so the class has to be registered
  // before the scene is built.
  engine::ComponentRegistry::Instance().Register<Speed>("SceneTreeTest.Speed");
  LogCapture log;
  // The wrong name, tag and active values fall back to defaults. Of the three components on "ok",
  // the first throws while reading, the second has a type that is not a string, and the third is
  // good. Reading 2 below shows that the good one was kept and that the failed one does not sit in
  // front of it with value 0.
  ASSERT_TRUE(engine::BuildScene(R"({"objects": [{"name": 2220000000000000000, "tag": [1], "layer": "x",
      "active": "no", "children": [{"name": "ok", "components": [
        {"type": "SceneTreeTest.Speed", "value": "fast"}, {"type": 3}, {"type": "SceneTreeTest.Speed", "value": 2}]}]}]})",
                                 engine::NoAssets{}));
  auto* root = engine.roots().back().get();
  EXPECT_EQ(root->name(), "SceneObject");
  EXPECT_EQ(root->tag(), "Untagged");
  EXPECT_TRUE(root->activeSelf());
  auto* ok = root->transform()->GetChild(0)->sceneObject();
  ASSERT_NE(ok->GetComponent<Speed>(), nullptr);
  EXPECT_FLOAT_EQ(ok->GetComponent<Speed>()->value, 2);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "\"name\" of an object has the wrong kind of value"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Scene tree: component SceneTreeTest.Speed on ok: "));
}

TEST_F(SceneTreeTest, ParseErrorsNameTheLineAndColumn) {
  LogCapture log;
  EXPECT_FALSE(engine::BuildScene("{\"objects\": [\n  {\"name\": \"a\"},\n  {\"name\" \"b\"}\n]}", engine::NoAssets{}));
  // The parser expects a colon after "name" but meets the string "b", whose closing quote is the
  // 13th character of the third line.
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "line 3, column 13")) << log.Entries().front().text;
  // A number too large for any value is refused the same way, not thrown.
  EXPECT_FALSE(engine::BuildScene("9e9999", engine::NoAssets{}));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "number overflow"));
  // Nesting too deep for any tree is refused while parsing, with the same words.
  EXPECT_THROW(
      {
        try {
          // The inner try checks the message and throws again, so EXPECT_THROW can still confirm
          // the type.
          engine::ParseSceneJson(std::string(50'000, '[') + std::string(50'000, ']'));
        } catch (const engine::SceneTreeError& e) {
          EXPECT_NE(std::string(e.what()).find("deeper than 1000 levels"), std::string::npos) << e.what();
          throw;
        }
      },
      engine::SceneTreeError);
}

// A bundle whose template nests too deep loads without that template; the error
// names the bundle and the asset.
TEST_F(SceneTreeTest, ADeepTemplateInABundleIsRefusedByName) {
  const std::string deep = Chain(30'000);
  engine::AssetBundleWriter writer("model/deep");
  // Stored as raw text under the asset type, so the nesting is first parsed when the bundle is
  // read, not while this test writes it.
  writer.Add("deep", "GameObject", "deep.prefab.json", std::vector<uint8_t>(deep.begin(), deep.end()));
  // A shallow neighbour shows that one refused template does not take the others down with it.
  writer.AddTemplate("fine", nlohmann::json::parse(Chain(3)));
  LogCapture log;
  auto* bundle = engine::AssetBundle::LoadFromMemory(writer.ToBytes());
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->LoadAsset<engine::SceneObject>("deep"), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "AssetBundle model/deep: cannot load deep"));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "deeper than 1000 levels"));
  auto* fine = bundle->LoadAsset<engine::SceneObject>("fine");
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(DepthOf(fine), 3);
}

// A bundle file whose bundle.json is broken: the open fails naming where.
TEST_F(SceneTreeTest, ABrokenBundleDescriptionNamesTheLineAndColumn) {
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  // Opening the archive hands the source to it, and zip_close gives that reference up. The extra
  // one taken here keeps the buffer alive so the finished bytes can be read; zip_source_free below
  // releases it.
  zip_source_keep(target);
  zip_t* za = zip_open_from_source(target, ZIP_TRUNCATE, nullptr);
  ASSERT_NE(za, nullptr);
  // The second comma on the third line is its 20th character, the place the error has to name. The
  // array is static and zip_source_buffer does not copy it, so it must stay valid until zip_close
  // writes the archive.
  static const char kDescriptor[] = "{\n  \"format\": \"tessaro-bundle-1\",\n  \"name\": \"broken\",,\n}";
  zip_file_add(za, "bundle.json", zip_source_buffer(za, kDescriptor, std::strlen(kDescriptor), 0), 0);
  ASSERT_EQ(zip_close(za), 0);
  ASSERT_EQ(zip_source_open(target), 0);
  // Seeking to the end gives the size for the vector; going back to the start is needed before
  // reading.
  zip_source_seek(target, 0, SEEK_END);
  std::vector<uint8_t> bytes(static_cast<size_t>(zip_source_tell(target)));
  zip_source_seek(target, 0, SEEK_SET);
  zip_source_read(target, bytes.data(), bytes.size());
  zip_source_close(target);
  zip_source_free(target);

  LogCapture log;
  EXPECT_EQ(engine::AssetBundle::LoadFromMemory(bytes), nullptr);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "bundle.json: "));
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "line 3, column 20")) << log.Entries().back().text;
}

}  // namespace
