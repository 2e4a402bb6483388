// Right to left beyond the labels' basics: nodes mirrored about their origin keep
// their box whatever the pivot and scale, the layout event, script windows and the
// content batching, popups placed from the target's real box, and the stage camera.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/gui/Controls.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "tests/platform/gui/GuiFixture.h"

namespace gui {
namespace {

class RightToLeftTest : public guitest::GuiTest {
 protected:
  RightToLeftTest() {
    engine.application().info().screenWidth = 1000;
    engine.application().info().screenHeight = 600;
  }
  ~RightToLeftTest() override { Root::inst().SetRTL(false); }

  template <typename T>
  T* Add(UIComponent& parent, float x, float y, float w, float h) {
    auto* o = static_cast<T*>(parent.AddChild(Stage::inst().Keep(std::make_unique<T>())));
    o->SetXY(x, y);
    o->SetSize(w, h);
    return o;
  }
  static engine::Rect Box(const UIObject& o) {
    return o.displayObject().TransformRect({0, 0, o.width(), o.height()}, &Root::inst().displayObject());
  }
};

void ExpectSameBox(engine::Rect a, engine::Rect b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.width, b.width, 1e-3) << what;
  EXPECT_NEAR(a.height, b.height, 1e-3) << what;
}

TEST(DisplayNodeTest, SetScaleArbTurnsAboutTheOriginAndClampsLikeTheScaleSetter) {
  DisplayNode node;
  node.pivot = {50, 0};
  node.SetScale(-1, 1);
  EXPECT_EQ(node.LocalToParent({0, 0}).x, 100) << "the scale setter turns about the pivot";
  node.SetScale(1, 1);
  node.SetScaleArb(-1, 1);
  EXPECT_EQ(node.LocalToParent({0, 0}).x, 0) << "the pivot's offset stays as it was for scale 1";
  EXPECT_EQ(node.LocalToParent({100, 0}).x, -100);
  EXPECT_EQ(node.ParentToLocal({-100, 0}).x, 100) << "and the way back agrees";
  node.SetScaleArb(0.0001f, -0.0002f);
  EXPECT_EQ(node.scale, (engine::Vector3{0.001f, -0.001f, 0.001f})) << "small magnitudes raised, signs kept, z takes x";
  EXPECT_EQ(node.pivotScale(), (engine::Vector3{1, 1, 1})) << "still the scale before the first SetScaleArb";
  node.SetScale(2, 2);
  EXPECT_EQ(node.pivotScale(), node.scale) << "the scale setter takes the pivot back";
}

// A label mirrored back covers the box it covered unmirrored, for pivots as
// anchors or not and for scaled labels; the hit test finds it there.
TEST_F(RightToLeftTest, MirroredLabelsKeepTheirBox) {
  struct Case {
    float pivotX, pivotY;
    bool anchor;
    float scale;
    float nodeX;  // where the mirrored node stands
  };
  const Case cases[] = {{0, 0, false, 1, 300},   {0.5f, 0.5f, false, 1, 300}, {0.5f, 0.5f, true, 1, 200},
                        {1, 0, true, 1, 100},    {0, 0, false, 2, 500},       {0.5f, 0, true, 2, 400}};
  for (const Case& c : cases) {
    const std::string what = "pivot " + std::to_string(c.pivotX) + (c.anchor ? " as anchor" : "") + ", scale " +
                             std::to_string(c.scale);
    Root& root = Root::inst();
    root.SetRTL(false);
    auto* label = Add<TextField>(root, 100, 10, 200, 20);
    label->SetPivot(c.pivotX, c.pivotY, c.anchor);
    label->SetScale(c.scale, c.scale);
    const engine::Rect before = Box(*label);

    root.SetRTL(true);
    label->UpdateRTL();
    const DisplayNode& node = label->displayObject();
    EXPECT_EQ(node.scale.x, -c.scale) << what;
    EXPECT_FLOAT_EQ(node.position.x, c.nodeX) << what;
    ExpectSameBox(Box(*label), before, what);
    EXPECT_NEAR(label->LocalToGlobal({0, 0}).x, before.x + before.width, 1e-3) << what << ": mirrored";
    const engine::Vector2 inside{before.x + before.width * 0.25f, before.y + before.height / 2};
    EXPECT_EQ(Stage::inst().HitTestObject(inside, true), label) << what;

    label->SetXY(label->x() + 10, label->y());
    EXPECT_NEAR(Box(*label).x, before.x + 10, 1e-3) << what << ": a new place is mirrored again, no drift";

    root.SetRTL(false);
    label->UpdateRTL();
    EXPECT_EQ(node.scale.x, c.scale) << what;
    EXPECT_NEAR(Box(*label).x, before.x + 10, 1e-3) << what;
    label->Dispose();
  }
}

// The event follows position, scale and size (not visibility), after the label was
// mirrored back; it exists once someone asked for it, and a handler may dispose.
TEST_F(RightToLeftTest, TheLayoutEventFollowsPositionScaleAndSize) {
  Root& root = Root::inst();
  root.SetRTL(true);
  auto* label = Add<TextField>(root, 0, 0, 50, 20);
  EXPECT_EQ(label->onLayoutSizeChanged(), nullptr);
  int calls = 0;
  float scaleSeen = 0;
  label->layoutSizeChanged().Add([&] {
    ++calls;
    scaleSeen = label->displayObject().scale.x;
  });
  label->SetXY(10, 0);
  label->SetScale(2, 1);
  label->SetSize(60, 20);
  label->setVisible(false);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(scaleSeen, -2) << "handlers see the node mirrored back";

  auto* doomed = Add<Image>(root, 0, 0, 10, 10);
  doomed->layoutSizeChanged().Add([&] { doomed->Dispose(); });
  doomed->layoutSizeChanged().Add([&] { ++calls; });
  doomed->SetXY(5, 5);
  EXPECT_TRUE(doomed->destroyed());
  EXPECT_EQ(calls, 4) << "the list runs to its end";
}

TEST_F(RightToLeftTest, ScriptWindowsAreKnownByTheirExactTypeAndChooseTheirContentBatching) {
  ScriptWindow scriptWindow(false, true);
  Window window;
  UIComponent component;
  EXPECT_TRUE(scriptWindow.isWinType());
  EXPECT_TRUE(scriptWindow.isWinType()) << "asked twice, same answer";
  EXPECT_FALSE(window.isWinType());
  EXPECT_FALSE(component.isWinType());
  EXPECT_TRUE(scriptWindow.isArb);
  EXPECT_TRUE(ScriptWindow().contentBatching);
  EXPECT_FALSE(ScriptWindow().isArb);

  struct Case {
    bool flag, rtl, batching;
  };
  for (const Case& c : {Case{true, false, true}, Case{true, true, true}, Case{false, false, true}, Case{false, true, false}}) {
    Root::inst().SetRTL(c.rtl);
    auto* w = static_cast<ScriptWindow*>(Stage::inst().Keep(std::make_unique<ScriptWindow>(c.flag)));
    auto* pane = static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
    w->setContentPane(pane);
    EXPECT_EQ(pane->batching, c.batching) << "flag " << c.flag << ", rtl " << c.rtl;
    w->Dispose();
  }
}

// Placement is reckoned in the root's space; the flag leaves the box where the
// mirrored camera shows it at the target's edge. A popup mirrored back stands with
// its node at the box's right edge (target x + target width), inside the root.
TEST_F(RightToLeftTest, PopupsOpenAtTheTargetsRealBox) {
  Root& root = Root::inst();
  auto* target = Add<Image>(root, 900, 100, 100, 40);
  auto* popup = static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
  popup->SetSize(200, 100);
  for (bool flag : {false, true}) {
    EXPECT_EQ(root.GetPopupPosition(popup, target, PopupDirection::Auto, flag), (engine::Vector2{800, 140}))
        << "flag " << flag;
  }

  root.SetRTL(true);
  auto* list = static_cast<TextField*>(Stage::inst().Keep(std::make_unique<TextField>()));
  list->SetSize(200, 100);
  root.ShowPopup(list, target, PopupDirection::Auto, true);
  EXPECT_EQ(list->x(), 800);
  EXPECT_EQ(list->displayObject().scale.x, -1);
  EXPECT_EQ(list->displayObject().position.x, 1000) << "target x + target width, not + popup width";
  ExpectSameBox(Box(*list), {800, 140, 200, 100}, "the mirrored popup's box");

  // A target whose node is mirrored (a label mirrored back): its box, not its origin.
  auto* label = Add<TextField>(root, 300, 200, 100, 20);
  ASSERT_LT(label->displayObject().scale.x, 0);
  EXPECT_EQ(root.GetPopupPosition(popup, label, PopupDirection::Auto, true), (engine::Vector2{300, 220}));
  EXPECT_EQ(root.GetPopupPosition(popup, label, PopupDirection::Up, true), (engine::Vector2{300, 100}));

  // Beside the target: right of it, left of it near the right edge, kept above the bottom.
  struct Case {
    float tx, ty;
    engine::Vector2 expected;
  };
  for (const Case& c : {Case{100, 100, {200, 100}}, Case{800, 100, {600, 100}}, Case{100, 550, {200, 500}}}) {
    target->SetXY(c.tx, c.ty);
    root.ShowPopupLeftOrRight(popup, target, true);
    EXPECT_EQ((engine::Vector2{popup->x(), popup->y()}), c.expected) << c.tx << "," << c.ty;
    EXPECT_TRUE(root.IsPopupShowing(popup));
  }
  // No target: at the last touch, mirrored like every touch, kept inside the root.
  Stage::inst().HandleTouch(TouchPhase::Began, 1, {100, 600 - 50});
  EXPECT_EQ(root.GetPopupPosition(popup, nullptr, PopupDirection::Auto, true), (engine::Vector2{800, 50}));
  Stage::inst().HandleTouch(TouchPhase::Ended, 1, {600, 600 - 50});
  EXPECT_EQ(root.GetPopupPosition(popup, nullptr, PopupDirection::Auto, true), (engine::Vector2{400, 50}));
  root.HidePopup();
  root.TogglePopup(popup, target, PopupDirection::Down, true);
  EXPECT_TRUE(root.IsPopupShowing(popup));
  root.TogglePopup(popup, target, PopupDirection::Down, true);
  EXPECT_FALSE(root.hasAnyPopup());
}

// The combo box opens its list with the root's mode; under right to left the list
// still stands at the box below the combo box.
TEST_F(RightToLeftTest, TheComboBoxListOpensBelowItUnderRightToLeft) {
  Root& root = Root::inst();
  root.SetRTL(true);
  auto* combo = Add<ComboBox>(root, 850, 50, 150, 30);
  combo->items = {"a", "b"};
  combo->ShowDropdown();
  ASSERT_TRUE(combo->isDropdownShowing());
  UIObject* list = root.GetChildAt(root.numChildren() - 1);
  EXPECT_EQ(list->x(), 1000 - list->width());
  EXPECT_EQ(list->y(), 80);
}

TEST_F(RightToLeftTest, TheStageCameraTakesTheModeWheneverItComesOn) {
  Root& root = Root::inst();
  engine::Camera* camera = Stage::inst().camera();
  ASSERT_NE(camera, nullptr);
  root.SetRTL(true);
  EXPECT_NEAR(camera->transform()->localEulerAngles().y, 180, 1e-3);
  camera->sceneObject()->SetActive(false);
  root.isRtl = false;  // changed while the camera was off
  camera->sceneObject()->SetActive(true);
  EXPECT_NEAR(camera->transform()->localEulerAngles().y, 0, 1e-3);
  root.isRtl = true;
  camera->sceneObject()->SetActive(false);
  camera->sceneObject()->SetActive(true);
  EXPECT_NEAR(camera->transform()->localEulerAngles().y, 180, 1e-3);
}

}  // namespace
}  // namespace gui
