// The model holder: placement under the component's pivot and a right-to-left
// root, the wrapper in the holder graph, the extra-asset fallback, failures logged
// with the uri asked for, late completions that must not show, buildings by day,
// and the scripts' view.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/SceneTree.h"
#include "platform/engine/core/Transform.h"
#include "platform/gui/LuaBindings.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiFixture.h"
#include "ui/Ex3DHolder.h"
#include "ui/LuaBindings.h"
#include "world/buildings/BuildingItem.h"
#include "world/npc/FadeInAndFadeOut.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr const char* kModels = R"({
  "id": "md01", "name": "Models",
  "items": [ { "id": "m1", "name": "Holder", "type": "component", "width": 200, "height": 100, "file": "Holder" } ] })";
// Used twice: as the packaged component's file, and directly by the Lua test, which builds its
// holder without the package. The 200 by 100 size gives the positions expected in both.
constexpr const char* kHolderXml = R"(<component size="200,100"><displayList><graph name="holder"/></displayList></component>)";

class Ex3DHolderTest : public uitest::UiTest {
 protected:
  // Builds a one-component UI package in memory, with the description in one bundle and the
  // component's XML in another. The XML is stored under the name that the item's file entry gives,
  // so the two must agree. The data path points to the temporary directory, where the extra-asset
  // test places its file.
  Ex3DHolderTest() {
    engine.application().info().persistentDataPath = dir.str();
    engine::AssetBundleWriter description("ui/models");
    description.AddText(std::string(gui::UIPackage::kDescriptionAsset), kModels);
    engine::AssetBundleWriter resources("ui/models_res");
    resources.AddText("Holder", kHolderXml);
    gui::UIPackage::AddPackage(engine::AssetBundle::LoadFromMemory(description.ToBytes()),
                               engine::AssetBundle::LoadFromMemory(resources.ToBytes()));
    // Makes the package create this item as an Ex3DHolder. Without it the cast in MakeHolder would
    // not find one.
    gui::UIObjectFactory::SetPackageItemExtension("ui://Models/Holder", "Ex3DHolder");
    Template("Model/House@house");
  }
  // The root is shared by the tests, so a right-to-left setting left on would mirror the models of
  // later ones.
  ~Ex3DHolderTest() override { gui::Root::inst().SetRTL(false); }

  Ex3DHolder* MakeHolder() {
    auto* holder = dynamic_cast<Ex3DHolder*>(gui::UIPackage::CreateObjectFromURL("ui://Models/Holder"));
    EXPECT_NE(holder, nullptr);
    return holder;
  }
  // Puts an original on the shelf under the uri it is to be loaded by. The t: before its name lets
  // LiveModels recognise copies, and the uri behind it shows which template a model came from.
  SceneObject* Template(const std::string& uri, bool building = false) {
    auto original = SceneObject::CreateDetached("t:" + uri);
    if (building) {
      auto* item = original->AddComponent<world::BuildingItem>();
      auto day = SceneObject::CreateDetached("day");
      auto night = SceneObject::CreateDetached("night");
      // Day starts hidden and night visible, the opposite of what the building test expects, so
      // the test passes only if the holder really switches them.
      day->SetActive(false);
      original->AddChild(std::move(day));
      original->AddChild(std::move(night));
      // The parts are found again in the copy through the template's paths.
      item->Deserialize(nlohmann::json{{"dayObj", "day"}, {"nightObj", "night"}}, engine::NoAssets{});
    }
    return shelf.Add(uri, std::move(original));
  }
  // Models in the scene made from templates (their names keep the template's).
  size_t LiveModels() const {
    size_t n = 0;
    // Looks at scene roots only, and skips objects that are already destroyed but still listed.
    for (const auto& root : engine.roots())
      if (!root->destroyed() && root->name().find("t:") != std::string::npos) ++n;
    return n;
  }

  testsupport::TempDir dir;
};

// Collects what a load's callback delivers, null included, so that a failed or dropped load can be
// told from one that never answered.
struct Answer {
  std::vector<SceneObject*> models;
  int calls = 0;
  Ex3DHolder::ModelCallback callback() {
    // The callback keeps a pointer to this object, so an Answer has to stay in place until its
    // load has completed.
    return Ex3DHolder::ModelCallback(std::function<void(SceneObject*)>([this](SceneObject* m) {
      ++calls;
      models.push_back(m);
    }));
  }
};

TEST_F(Ex3DHolderTest, ModelStandsAtThePivotAndMirrorsItsDepthRightToLeft) {
  struct Case {
    float width, height, pivotX, pivotY;
    bool rtl;
    Vector3 position, scale;
  };
  // The position is width * pivotX and -(height * pivotY), as y points down in the UI: 300 by 80
  // with pivot (0, 1) gives (0, -80). The depth starts at 1000. Right to left changes just the
  // sign of the z scale, here 3 to -3.
  const Case cases[] = {
      {200, 100, 0.5f, 0.5f, false, {100, -50, 1000}, {1, 2, 3}},
      {200, 100, 0.5f, 0.5f, true, {100, -50, 1000}, {1, 2, -3}},
      {300, 80, 0, 1, false, {0, -80, 1000}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtl);
    // Set before the holder is made and the model loaded, and set in each case, so no case
    // inherits the direction of the one before.
    gui::Root::inst().SetRTL(c.rtl);
    Ex3DHolder* holder = MakeHolder();
    holder->SetSize(c.width, c.height);
    holder->SetPivot(c.pivotX, c.pivotY);
    Answer answer;
    holder->SetModel("Model/House@house", {1, 2, 3}, {0, 90, 0}, true, answer.callback());
    EXPECT_EQ(holder->Model(), nullptr) << "the load answers later";
    // Loads stay pending on the shelf until the test completes them, which lets it look at the
    // state in between.
    shelf.CompleteAll();
    SceneObject* model = holder->Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(answer.models, std::vector<SceneObject*>{model});
    EXPECT_EQ(holder->ModelPosition(), c.position);
    EXPECT_EQ(holder->ModelScale(), c.scale);
    EXPECT_NEAR(holder->ModelEulerAngles().y, 90, 1e-3f);
    // The chain runs from the graph through the wrapper to the model. All three links are needed
    // for the model to be drawn in the holder's place.
    ASSERT_NE(holder->m_goWrapper, nullptr);
    EXPECT_EQ(holder->holder->nativeObject(), holder->m_goWrapper);
    EXPECT_EQ(holder->m_goWrapper->wrapTarget(), model);
    // Comes from the fourth argument of SetModel, true in this test.
    EXPECT_TRUE(holder->m_goWrapper->supportStencil);
    // Replaces the depth alone and keeps x and y from the pivot.
    holder->SetZ(5);
    EXPECT_EQ(holder->ModelPosition(), (Vector3{c.position.x, c.position.y, 5}));
    holder->ModelVisible(false);
    EXPECT_FALSE(model->activeSelf());
    // The holder owns its model: disposing the one destroys the other.
    holder->Dispose();
    EXPECT_TRUE(model->destroyed());
  }
}

TEST_F(Ex3DHolderTest, ExtraAssetCheckPicksTheUriToLoad) {
  // The extra file is looked for under ExAssets by the bundle part of the uri, in lower case and
  // without @house. It only has to exist, as the model itself comes from the shelf.
  dir.Write("ExAssets/model/fetched", "bundle");
  Template("Model/Fetched@house");
  Template("Model/Default@house");
  Template("ab");
  struct Case {
    const char* uri;
    bool check;
    const char* defaultUrl;
    const char* loaded;
  };
  // With the check on and no extra file, the default uri is taken if it has at least two
  // characters: "ab" is used, while "x" and the empty text leave the uri asked for. With the check
  // off the default is ignored, even a usable one.
  const Case cases[] = {
      {"Model/Fetched@house", true, "Model/Default@house", "Model/Fetched@house"},
      {"Model/Missing@house", true, "x", "Model/Missing@house"},
      {"Model/Missing@house", true, "", "Model/Missing@house"},
      {"Model/Missing@house", true, "ab", "ab"},
      {"Model/Missing@house", true, "Model/Default@house", "Model/Default@house"},
      {"Model/Missing@house", false, "Model/Default@house", "Model/Missing@house"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.uri) + " " + c.defaultUrl);
    Ex3DHolder* holder = MakeHolder();
    Answer answer;
    holder->SetModelWithCheck({1, 1, 1}, {}, false, answer.callback(), c.uri, c.check, c.defaultUrl);
    shelf.CompleteAll();
    ASSERT_EQ(answer.calls, 1);
    // Model/Missing@house has no template, so choosing it shows up as an empty holder.
    const bool found = std::string(c.loaded) != "Model/Missing@house";
    EXPECT_EQ(holder->Model() != nullptr, found);
    if (found) {
      // Skips the two characters of t: and compares only as far as the uri reaches, so anything a
      // copy adds to its name does not matter.
      EXPECT_EQ(holder->Model()->name().substr(2, std::string(c.loaded).size()), c.loaded);
    }
    holder->Dispose();
  }
}

TEST_F(Ex3DHolderTest, AFailedLoadLogsTheUriAskedForAndKeepsTheModel) {
  Ex3DHolder* holder = MakeHolder();
  holder->SetModel("Model/House@house", {1, 1, 1}, {}, false, {});
  shelf.CompleteAll();
  SceneObject* kept = holder->Model();
  ASSERT_NE(kept, nullptr);
  Answer answer;
  // Neither the uri nor its default has a template. The log must still name the first one, since
  // that is what the caller asked for.
  holder->SetModel("Model/Missing@house", {1, 1, 1}, {}, false, answer.callback(), true, "Model/AlsoMissing@x");
  shelf.CompleteAll();
  EXPECT_EQ(answer.models, std::vector<SceneObject*>{nullptr});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "objs.Length=0 load bundle fail:Model/Missing@house"));
  // The old model is given up only when a new one is there, so a failed load leaves the holder as
  // it was.
  EXPECT_EQ(holder->Model(), kept);

  Answer resource;
  // Loading from resources answers within the call, so no completion step is needed before the
  // checks.
  holder->SetModelFromResource("Models/none", {1, 1, 1}, {}, false, resource.callback());
  EXPECT_EQ(resource.models, std::vector<SceneObject*>{nullptr});
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "Models/none"));
  EXPECT_EQ(holder->Model(), kept);
}

TEST_F(Ex3DHolderTest, OnlyTheLatestLoadShowsAndNothingShowsAfterDisposal) {
  Template("Model/Shop@shop");
  Ex3DHolder* holder = MakeHolder();
  Answer first, second;
  holder->SetModel("Model/House@house", {1, 1, 1}, {}, false, first.callback());
  holder->SetModel("Model/Shop@shop", {1, 1, 1}, {}, false, second.callback());
  // Answers the two pending loads in reverse, as can happen when the later asset is ready sooner.
  shelf.Complete(1);  // the later request first
  SceneObject* shop = holder->Model();
  ASSERT_NE(shop, nullptr);
  shelf.Complete(0);
  EXPECT_EQ(holder->Model(), shop) << "the earlier request's late answer is dropped";
  // The dropped load still calls back, with null, so a caller waiting for it is not left hanging.
  EXPECT_EQ(first.models, std::vector<SceneObject*>{nullptr});
  EXPECT_EQ(second.models, std::vector<SceneObject*>{shop});
  // One live model also means that the late answer left no stray copy in the scene.
  EXPECT_EQ(LiveModels(), 1u);

  Answer third;
  holder->SetModel("Model/House@house", {1, 1, 1}, {}, false, third.callback());
  // Called while the third load is pending. It clears the model shown at once and also makes that
  // load outdated, so its answer can't bring a model back.
  holder->DisposeModel();
  EXPECT_TRUE(shop->destroyed());
  EXPECT_EQ(holder->m_goWrapper, nullptr);
  EXPECT_EQ(holder->holder->nativeObject(), nullptr);
  shelf.CompleteAll();
  EXPECT_EQ(holder->Model(), nullptr) << "a load under way at DisposeModel shows nothing";
  EXPECT_EQ(third.models, std::vector<SceneObject*>{nullptr});

  Answer fourth;
  holder->SetModel("Model/House@house", {1, 1, 1}, {}, false, fourth.callback());
  // The same rule for the holder's own disposal: the pending load finds nobody to show it, answers
  // null and leaves no model behind.
  holder->Dispose();
  shelf.CompleteAll();
  EXPECT_EQ(fourth.models, std::vector<SceneObject*>{nullptr});
  EXPECT_EQ(LiveModels(), 0u);
}

TEST_F(Ex3DHolderTest, ABuildingIsShownByDayAndReadsWithoutAModelAreZero) {
  Template("Model/Building@b", true);
  Ex3DHolder* holder = MakeHolder();
  // These calls come before there is a model. They do nothing and are not remembered, so the reads
  // below still give zero vectors.
  holder->setModelPosition({1, 2, 3});
  holder->SetZ(4);
  holder->ModelVisible(true);
  holder->setModelScale({2, 2, 2});
  EXPECT_EQ(holder->ModelPosition(), (Vector3{}));
  EXPECT_EQ(holder->ModelScale(), (Vector3{}));
  EXPECT_EQ(holder->ModelEulerAngles(), (Vector3{}));
  holder->SetModel("Model/Building@b", {1, 1, 1}, {}, false, {});
  shelf.CompleteAll();
  ASSERT_NE(holder->Model(), nullptr);
  auto* building = holder->Model()->GetComponent<world::BuildingItem>();
  ASSERT_NE(building, nullptr);
  // Both parts have changed from the template's state, which had night showing.
  EXPECT_TRUE(building->dayObj->activeSelf());
  EXPECT_FALSE(building->nightObj->activeSelf());
  // The building's fields must point into the copy on display, not at the parts of the template.
  EXPECT_EQ(building->dayObj->parent(), holder->Model());
}

TEST_F(Ex3DHolderTest, ScriptsShowAModelAndReadItsPlace) {
  lua::State state;
  // The binding list is shared by the whole process. It is emptied before registering, so that
  // just these three sets are bound, and again afterwards, so that nothing carries over to other
  // tests.
  lua::BindingList::Instance().Clear();
  lua::RegisterEngineLuaBindings();
  gui::RegisterGuiLuaBindings();
  Tessaro::RegisterUiLuaBindings();
  lua::BindingList::Instance().BindAll(state);
  lua::BindingList::Instance().Clear();
  // Show returns while the load is still pending, and its callback leaves the model in the global
  // got, which Check reads later. Writing h.Model is tried inside pcall, so the error turns into a
  // false result and does not end the script.
  state.DoString(R"(
    function Show(xml)
      local h = Ex3DHolder.New()
      h:ConstructFromXML(xml)
      h:SetPivot(0.5, 0.5)
      h:SetModel("Model/House@house", {x = 1, y = 1, z = 1}, {x = 0, y = 0, z = 0}, false,
                 function(model) got = model end)
      return h, h.Model == nil, h.ModelPosition.z
    end
    function Check(h)
      local p = h.ModelPosition
      h.ModelScale = {x = 2, y = 3, z = 4}
      h:SetZ(7)
      local writable = pcall(function() h.Model = nil end)
      local s = h.ModelScale
      h:DisposeModel()
      return got ~= nil, p.x, p.y, p.z, s.y, h.Model == nil, writable
    end
    function Fade(f)
      f.IsFadeIn = true
      return f.IsFadeIn, f.IsFadeOut
    end)",
                 "holder");
  testsupport::StackBalance balanced(state);
  auto shown = state.CallByName("Show", std::string(kHolderXml));
  ASSERT_TRUE(shown);
  // The script saw no model and a zero position, because the load had not been completed yet.
  EXPECT_TRUE((*shown)[1].AsBool());
  EXPECT_EQ((*shown)[2].AsNumber(), 0);
  shelf.CompleteAll();
  auto out = state.CallByName("Check", (*shown)[0]);
  ASSERT_TRUE(out);
  EXPECT_TRUE((*out)[0].AsBool());
  // The pivot of 0.5 on 200 by 100 gives (100, -50), the same as for a holder made from C++.
  EXPECT_EQ((*out)[1].AsNumber(), 100);
  EXPECT_EQ((*out)[2].AsNumber(), -50);
  EXPECT_EQ((*out)[3].AsNumber(), 1000);
  // The y of the scale that the script has just written, so setter and getter reach the same
  // model.
  EXPECT_EQ((*out)[4].AsNumber(), 3);
  EXPECT_TRUE((*out)[5].AsBool());
  EXPECT_FALSE((*out)[6].AsBool()) << "Model is read only";

  auto* fade = engine.CreateSceneObject("car")->AddComponent<world::FadeInAndFadeOut>();
  auto faded = state.CallByName("Fade", fade);
  ASSERT_TRUE(faded);
  EXPECT_TRUE((*faded)[0].AsBool());
  EXPECT_FALSE((*faded)[1].AsBool());
  // The script's write must arrive in the C++ object itself and not in a copy on the Lua side.
  EXPECT_TRUE(fade->IsFadeIn);
}

}  // namespace
