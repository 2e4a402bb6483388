#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/managers/PanelManager.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "tests/framework/BundleHost.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using Tessaro::PanelManager;

// Stands for the script-bound panel behaviour: records the name its object had
// when it woke.
class BehaviourProbe : public engine::Component {
 public:
  void Awake() override { wokeAs = sceneObject()->name(); }
  std::string wokeAs;
};

class PanelManagerTest : public testsupport::BundleHostTest {
 protected:
  PanelManagerTest() {
    engine::ComponentRegistry::Instance().Register<BehaviourProbe>("Tessaro.LuaBehaviour");
    engine::AssetBundleWriter login("login");
    login.AddTemplate("LoginPanel", {{"name", "LoginPanel"}, {"layer", 5}, {"position", {7, 8, 9}}, {"scale", {2, 2, 2}}});
    login.AddText("notes", "text");
    WriteBundle(login);
    engine::AssetBundleWriter notes("notes");
    notes.AddText("NotesPanel", "not a template");
    WriteBundle(notes);
    InitializeManifest({"login", "notes"});
    camera = Engine().CreateSceneObject("UICamera");
    camera->setTag("GuiCamera");
    camera->transform()->setPosition({100, 0, 0});
    panels = AppFacade::Instance().AddManager<PanelManager>(Tessaro::ManagerName::Panel);
  }
  ~PanelManagerTest() override { Tessaro::RegisterFrameworkComponents(); }

  std::vector<engine::SceneObject*> Children() {
    std::vector<engine::SceneObject*> out;
    for (size_t i = 0; i < camera->transform()->childCount(); ++i)
      out.push_back(camera->transform()->GetChild(i)->sceneObject());
    return out;
  }

  engine::SceneObject* camera;
  PanelManager* panels;
};

TEST_F(PanelManagerTest, CreatesThePanelUnderTheUiCameraAndHandsItOver) {
  std::vector<engine::SceneObject*> handed;
  LogCapture log;
  panels->CreatePanel("Login", PanelManager::PanelCallback([&](engine::SceneObject* go) { handed.push_back(go); }));
  EXPECT_TRUE(panels->IsLoading("Login"));
  ASSERT_TRUE(TickUntil([&] { return !handed.empty(); }));
  auto children = Children();
  ASSERT_EQ(children.size(), 1u);
  auto* panel = children[0];
  EXPECT_EQ(handed[0], panel);
  EXPECT_EQ(panel->name(), "LoginPanel");
  EXPECT_EQ(panel->layer(), 0);
  EXPECT_EQ(panel->transform()->localPosition(), engine::Vector3::zero());
  EXPECT_EQ(panel->transform()->localScale(), engine::Vector3::one());
  auto* behaviour = panel->GetComponent<BehaviourProbe>();
  ASSERT_NE(behaviour, nullptr);
  EXPECT_EQ(behaviour->wokeAs, "LoginPanel");
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "CreatePanel::>> Login LoginPanel"));
  EXPECT_FALSE(panels->IsLoading("Login"));
}

TEST_F(PanelManagerTest, AnOpenOrLoadingPanelIsNotMadeTwice) {
  int calls = 0;
  auto count = PanelManager::PanelCallback([&](engine::SceneObject*) { ++calls; });
  panels->CreatePanel("Login", count);
  panels->CreatePanel("Login", count);  // same frame: the first load is in flight
  Frames(20);
  panels->CreatePanel("Login", count);  // open now
  Frames(20);
  EXPECT_EQ(Children().size(), 1u);
  EXPECT_EQ(calls, 1);

  panels->ClosePanel("Login");
  Frames(1);
  EXPECT_TRUE(Children().empty());
  panels->ClosePanel("Login");  // nothing left to close
  panels->CreatePanel("Login");
  Frames(20);
  EXPECT_EQ(Children().size(), 1u) << "opens again once closed";
}

TEST_F(PanelManagerTest, FailedLoadsMakeNothingAndReleaseTheCallback) {
  int calls = 0;
  for (const char* name : {"Missing", "Notes"})
    panels->CreatePanel(name, PanelManager::PanelCallback([&](engine::SceneObject*) { ++calls; }));
  Frames(30);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Children().empty());
  EXPECT_FALSE(panels->IsLoading("Missing"));
  EXPECT_FALSE(panels->IsLoading("Notes"));
}

TEST_F(PanelManagerTest, TheUiCameraIsLookedUpAgainWhenItWasReplaced) {
  EXPECT_EQ(panels->Parent(), camera->transform());
  Engine().Destroy(camera);
  EXPECT_THROW(panels->CreatePanel("Login"), std::runtime_error);
  EXPECT_THROW(panels->ClosePanel("Login"), std::runtime_error);

  camera = Engine().CreateSceneObject("UICamera2");
  camera->setTag("GuiCamera");
  panels->CreatePanel("Login");
  Frames(20);
  EXPECT_EQ(Children().size(), 1u);
}

}  // namespace
