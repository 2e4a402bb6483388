// The UI object tree built from a package in real bundles: the factory, the
// description, the stage hit test, touches and swipes, the pool, timers, panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/tween/TweenRunner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ObjectPool.h"
#include "platform/gui/SwipeGesture.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/Window.h"
#include "tests/platform/gui/GuiFixture.h"

namespace gui {
namespace {

using guitest::GuiTest;

// A class of the application's own, made by the factory through the class registry.
class CardList : public UIComponent {
 public:
  std::string_view className() const override { return "Tessaro.CardList"; }
  void ConstructFromXML(const pugi::xml_node& xml) override {
    UIComponent::ConstructFromXML(xml);
    // Counted after the base call returns, so the number tells whether the base had already built
    // the display list by the time a derived class gets its turn.
    childrenWhenConstructed = numChildren();
    ++constructed;
  }
  // Starts at -1 so that "never constructed" can be told from "constructed with no children",
  // which would read 0.
  int childrenWhenConstructed = -1;
  int constructed = 0;
};

TEST_F(GuiTest, APanelIsBuiltFromItsDescription) {
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->resourceURL(), "ui://mp01c2");
  EXPECT_EQ(panel->width(), 400);
  ASSERT_EQ(panel->numChildren(), 4);

  auto* bg = dynamic_cast<Image*>(panel->GetChild("bg"));
  ASSERT_NE(bg, nullptr);
  ASSERT_NE(bg->texture(), nullptr);
  EXPECT_EQ(bg->texture()->region(), (engine::Rect{16, 0, 16, 16}));
  // The uv rectangle is the region divided by the sheet's size: 16 px is 0.25 of the width and 0.5
  // of the height, so the sheet is 64 x 32.
  EXPECT_EQ(bg->texture()->uvRect(), (engine::Rect{0.25f, 0, 0.25f, 0.5f}));
  EXPECT_EQ(bg->width(), 400) << "the display list's size wins over the item's";

  auto* title = dynamic_cast<TextField*>(panel->GetChild("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Harbour");
  EXPECT_EQ(title->width(), 70) << "auto size: 7 characters of the fixed 10 px";
  EXPECT_EQ(title->height(), 14) << "one line of the fixed metrics";

  auto* button = dynamic_cast<Button*>(panel->GetChild("n0"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->title(), "Go") << "the button's own element sets the title field";
  EXPECT_EQ(button->titleField()->text(), "Go");
  EXPECT_EQ(button->x(), 150);
  EXPECT_EQ(button->width(), 100);
  EXPECT_EQ(button->parent(), panel);
}

// Text fields lay out through the text layout: they wrap at their width unless they
// size themselves or are single-line, and a new width wraps again.
TEST_F(GuiTest, TextFieldsWrapAtTheirWidth) {
  TextField field;
  // At 10 px a character a width of 45 holds four. "ab cd" would need 50, so the break comes after
  // "ab "; "cd " breaks the same way before "efgh". The broken space stays at the end of its line,
  // and textWidth is the widest line, the 40 px of "efgh".
  field.SetSize(45, 100);
  field.setAutoSize(AutoSizeType::Height);
  field.setText("ab cd efgh");
  ASSERT_EQ(field.layout().lines.size(), 3u);
  EXPECT_EQ(field.layout().LineText(1), "cd ");
  EXPECT_EQ(field.layout().LineText(2), "efgh");
  EXPECT_EQ(field.height(), 42) << "auto height: three lines of 14";
  EXPECT_EQ(field.textWidth(), 40);

  // All ten characters need 100 px and now fit on one line. The old height of 42 is passed in, but
  // auto height replaces it with 14.
  field.SetSize(200, field.height());
  EXPECT_EQ(field.layout().lines.size(), 1u) << "a wider field wraps again";
  EXPECT_EQ(field.height(), 14);

  field.SetSize(45, 14);
  // singleLine is set before the text, so the layout that follows setText already obeys it. The
  // width of 45 then no longer limits the line, and the line break counts as one more 10 px
  // character: 5 + 1 + 4 characters make 100 px.
  field.singleLine = true;
  field.setText("ab cd\nefgh");
  EXPECT_EQ(field.layout().lines.size(), 1u) << "a single line neither wraps nor breaks";
  EXPECT_EQ(field.textWidth(), 100);

  RichTextField rich;
  rich.setAutoSize(AutoSizeType::Both);
  // The image stands in the line's text as one object replacement character (U+FFFC). The second
  // line is 30 px of image plus 10 px for "x", wider than the 20 px of "ab", and so gives the
  // width of 40. The height is 14 + 20 + 3 = 37.
  rich.setText("<b>ab</b><br/><img src='ui://none' width='30' height='20'/>x");
  ASSERT_EQ(rich.layout().lines.size(), 2u);
  EXPECT_EQ(rich.layout().LineText(1), "\uFFFCx");
  EXPECT_EQ(rich.width(), 40);
  EXPECT_EQ(rich.height(), 37) << "14, then the image on the baseline and 3 below it";

  field.singleLine = false;
  field.setText("");
  EXPECT_EQ(field.textHeight(), 0) << "no text takes no room";
}

// Right to left: labels mirror themselves back in a mirrored root, with the
// alignment shown swapped; a window that does not follow shows unmirrored, and its
// labels go back and forth at once. Repeated calls never swap twice.
TEST_F(GuiTest, LabelsMirrorBackInARightToLeftRoot) {
  // 1200 / 600 gives the factor of 2 by which the root's width is multiplied in the window's
  // position further down.
  engine.application().info().screenWidth = 1200;
  engine.application().info().screenHeight = 600;
  Root& root = Root::inst();
  // Keep takes the unique_ptr over, so the stage owns the objects and the test only holds plain
  // pointers to them.
  auto* window = static_cast<Window*>(root.AddChild(Stage::inst().Keep(std::make_unique<Window>())));
  auto* pane = static_cast<UIComponent*>(window->AddChild(Stage::inst().Keep(std::make_unique<UIComponent>())));
  auto* label = static_cast<TextField*>(pane->AddChild(Stage::inst().Keep(std::make_unique<TextField>())));
  ASSERT_NE(label, nullptr);
  label->SetXY(100, 10);
  label->SetSize(50, 20);
  label->setAlign(AlignType::Left);
  const DisplayNode& node = label->displayObject();
  EXPECT_EQ(node.scale.x, 1);

  root.SetRTL(true);
  label->UpdateRTL();
  EXPECT_EQ(node.scale.x, -1);
  // A node scaled by -1 about its origin extends to the left of it. Standing at 100 + 50 it covers
  // 100 to 150 again, the same box as before.
  EXPECT_EQ(node.position.x, 150) << "moved right by its width";
  label->SetXY(120, 10);
  EXPECT_EQ(node.position.x, 170) << "a new place is mirrored back again";
  label->setAlign(AlignType::Left);
  // align() gives back what was set, while shownAlign() gives what is drawn. Left is stored
  // unchanged and only its shown side is swapped, so setting it once more under right to left must
  // not turn the stored value.
  EXPECT_EQ(label->align(), AlignType::Left);
  EXPECT_EQ(label->shownAlign(), AlignType::Right);
  label->ResetLayout();
  EXPECT_EQ(node.scale.x, -1) << "no effect on a label that supports right to left";

  // The window now turns its whole content back by itself. A label inside that kept its own -1
  // would be reversed once too often, so the label loses its support flag and returns to scale 1
  // at its plain x of 120 in the same call, without UpdateRTL.
  window->UpdateSupport(false);
  EXPECT_EQ(window->displayObject().scale.x, -1);
  EXPECT_EQ(window->displayObject().position.x, root.width() * 2) << "root width x screen width / screen height";
  EXPECT_FALSE(label->isSupportArb());
  EXPECT_EQ(node.scale.x, 1);
  EXPECT_EQ(node.position.x, 120);
  EXPECT_EQ(label->shownAlign(), AlignType::Left);
  label->ResetLayout();
  label->ResetLayout();
  EXPECT_EQ(label->shownAlign(), AlignType::Left) << "resets never swap twice";

  window->UpdateSupport(true);
  EXPECT_EQ(window->displayObject().scale.x, 1);
  EXPECT_EQ(window->displayObject().position.x, 0);
  // The label's support comes back through the window too: 120 + 50 = 170 again, with no call on
  // the label itself.
  EXPECT_EQ(node.scale.x, -1) << "mirrored back at once";
  EXPECT_EQ(node.position.x, 170);
  EXPECT_EQ(label->shownAlign(), AlignType::Right);

  // Both calls are needed for the checks below to cover node and alignment: x returns from 170 to
  // 120 and the shown side to the stored Left, so no swap is left over from the earlier switches.
  root.SetRTL(false);
  label->UpdateRTL();
  label->ApplyRtlAlignment();
  EXPECT_EQ(node.scale.x, 1);
  EXPECT_EQ(node.position.x, 120);
  EXPECT_EQ(label->shownAlign(), AlignType::Left);
}

// Under right to left the stage is seen through a mirrored camera: a touch's x is
// mirrored once, so a tap lands on the button drawn at the mirrored place.
TEST_F(GuiTest, TouchesAreMirroredOnceUnderRightToLeft) {
  engine.application().info().screenWidth = 1334;
  engine.application().info().screenHeight = 750;
  Root& root = Root::inst();
  struct Case {
    bool rtl;
    float screenX, stageX;
  };
  // Under right to left the stage x is the screen width minus the screen x: 1334 - 0 = 1334 and
  // 1334 - 1000 = 334. The y is 750 - 700 = 50 in both modes.
  for (const Case& c : {Case{false, 0, 0}, Case{false, 1000, 1000}, Case{true, 0, 1334}, Case{true, 1000, 334}}) {
    root.SetRTL(c.rtl);
    const engine::Vector2 p = Stage::inst().ScreenToStage({c.screenX, 700});
    EXPECT_EQ(p.x, c.stageX) << "rtl " << c.rtl << ", screen x " << c.screenX;
    EXPECT_EQ(p.y, 50) << "y flips either way";
  }

  AddMain();
  auto* button = static_cast<Button*>(root.AddChild(UIPackage::CreateObject("Main", "Btn")));
  ASSERT_NE(button, nullptr);
  button->SetXY(300, 100);  // stage 300..400 x 100..140
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  root.SetRTL(true);
  // Takes a screen x. The y of 750 - 120 becomes stage y 120, within the button's 100 to 140, so
  // only x decides whether a tap hits.
  auto tap = [&](float screenX) {
    Stage::inst().HandleTouch(TouchPhase::Began, 1, {screenX, 750 - 120});
    Stage::inst().HandleTouch(TouchPhase::Ended, 1, {screenX, 750 - 120});
  };
  // Screen x 350 becomes stage x 984, well right of the button, which ends at 400.
  tap(350);
  EXPECT_EQ(clicks, 0) << "the unmirrored place is empty under right to left";
  // Screen x 984 becomes stage x 350, the middle of the button. Mirroring a second time would
  // bring it back to 984 and miss.
  tap(1334 - 350);
  EXPECT_EQ(clicks, 1) << "mirrored once, not twice";
  // The mode belongs to the Root reached through inst(), not to a local object, so the test puts
  // it back.
  root.SetRTL(false);
}

TEST_F(GuiTest, TheEnginesTouchesReachTheStageEachFrame) {
  engine.application().info().screenWidth = 1334;
  engine.application().info().screenHeight = 750;
  AddMain();
  auto* button = static_cast<Button*>(Root::inst().AddChild(UIPackage::CreateObject("Main", "Btn")));
  ASSERT_NE(button, nullptr);
  button->SetXY(300, 100);  // stage 300..400 x 100..140
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  // Nothing here calls HandleTouch. The press only enters the engine's input, and it is Tick that
  // carries it to the stage, so each change of the finger needs a Tick after it.
  engine.input().TouchDown(0, {350, 750 - 120});
  engine.Tick(1 / 30.f);
  engine.Tick(1 / 30.f);  // a resting finger is no second press
  engine.input().TouchUp(0, {350, 750 - 120});
  engine.Tick(1 / 30.f);
  EXPECT_EQ(clicks, 1);
  // Screen (20, 20) is stage (20, 730), outside the button on both axes.
  engine.input().TouchDown(0, {20, 20});
  engine.Tick(1 / 30.f);
  engine.input().TouchUp(0, {20, 20});
  engine.Tick(1 / 30.f);
  EXPECT_EQ(clicks, 1) << "a tap beside the button";
}

TEST_F(GuiTest, TheFactoryMakesRegisteredClassesAndConstructsThemOnceAfterTheBase) {
  // The name has to be registered before an item is created with it, since the factory looks the
  // class up by this string.
  engine::ComponentRegistry::Instance().RegisterObject<CardList>("Tessaro.CardList");
  AddMain();
  UIObjectFactory::SetPackageItemExtension("ui://Main/Panel", "Tessaro.CardList");
  auto* list = dynamic_cast<CardList*>(UIPackage::CreateObject("Main", "Panel"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->constructed, 1);
  EXPECT_EQ(list->childrenWhenConstructed, 4) << "the base built the display list first";

  // Nested items go through the factory too: the panel's "n0" is a registered class.
  UIObjectFactory::SetPackageItemExtension("ui://mp01c1", "Tessaro.CardList");
  UIObjectFactory::SetPackageItemExtension("ui://Main/Panel", "");
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  // "n0" is an instance of item c1, and the class was set for that item's URL, not for this child.
  // The cast to CardList shows that children of a display list take the same path as top-level
  // objects.
  EXPECT_NE(dynamic_cast<CardList*>(panel->GetChild("n0")), nullptr);

  // A name that is no class, or not a UI object, makes nothing.
  UIObjectFactory::SetPackageItemExtension("ui://mp01c1", "Tessaro.Missing");
  // The class was set under the id URL and the item is asked for by name, and still the setting
  // applies. An unknown class gives null instead of falling back to a plain component; the next
  // two cases are an unknown item and an unknown package.
  EXPECT_EQ(UIPackage::CreateObject("Main", "Btn"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("Main", "nothing"), nullptr);
  EXPECT_EQ(UIPackage::CreateObject("Nope", "Btn"), nullptr);
  // RegisterObject and Has deal with different things: a class registered as an object can be made
  // by the factory and yet is not reported as a component.
  EXPECT_FALSE(engine::ComponentRegistry::Instance().Has("Tessaro.CardList")) << "not a component";
}

TEST_F(GuiTest, StageHitTestFindsTheTopmostTouchableObject) {
  engine.application().info().screenWidth = 800;
  engine.application().info().screenHeight = 600;
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  Root::inst().AddChild(panel);
  panel->SetXY(100, 50);
  auto& stage = Stage::inst();
  auto* button = panel->GetChild("n0");
  auto* title = button ? dynamic_cast<UIComponent*>(button)->GetChild("title") : nullptr;

  struct Case {
    engine::Vector2 point;
    bool forTouch;
    UIObject* expected;
  };
  // Points are written as panel origin (100, 50) plus the button's place (150, 200) plus an offset
  // inside the button. The same point over the overlay is asked twice, because forTouch skips
  // objects that take no touches while a plain hit test reports them. The panel covers x from 100
  // up to but not including 500.
  const Case cases[] = {
      {{105, 55}, true, panel->GetChild("bg")},
      {{100 + 150 + 50, 50 + 200 + 5}, true, button},      // on the button, off its title
      {{100 + 150 + 25, 50 + 200 + 15}, true, title},      // the title field inside the button
      {{100 + 350, 60}, true, panel->GetChild("bg")},      // the overlay is passed over for touch
      {{100 + 350, 60}, false, panel->GetChild("overlay")},
      {{10, 10}, true, nullptr},                           // bare stage
      {{100 + 400, 50}, true, nullptr},                    // right edge is outside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << (c.forTouch ? " touch" : ""));
    EXPECT_EQ(stage.HitTestObject(c.point, c.forTouch), c.expected);
  }
  // HitTest returns display nodes and falls back to the stage's own node, where HitTestObject has
  // no UI object to return and gives null.
  EXPECT_EQ(stage.HitTest({10, 10}, true), &stage.node()) << "the stage itself";

  // Scale about the pivot, hidden and non-touchable objects.
  button->SetPivot(0.5f, 0.5f);
  // Half size about the centre leaves the button covering 25 to 75 by 10 to 30 of its old 100 x 40
  // box. The offset (5, 5) therefore falls through to the background, while (45, 25) still hits;
  // undoing the scale, that is (40, 30) in the button's own space, off its title.
  button->SetScale(0.5f, 0.5f);
  EXPECT_EQ(stage.HitTestObject({100 + 150 + 5, 50 + 200 + 5}, true), panel->GetChild("bg")) << "shrunk away";
  EXPECT_EQ(stage.HitTestObject({100 + 150 + 45, 50 + 200 + 25}, true), button);
  button->setTouchable(false);
  // An object that takes no touches does not block them: the hit goes on to what lies behind it.
  EXPECT_EQ(stage.HitTestObject({100 + 150 + 45, 50 + 200 + 25}, true), panel->GetChild("bg"));
  panel->setVisible(false);
  // Hiding the panel removes its whole subtree from the test, even when the test is not for touch.
  EXPECT_EQ(stage.HitTestObject({105, 55}, false), nullptr);

  EXPECT_EQ(stage.ScreenToStage({30, 100}), (engine::Vector2{30, 500}));
  EXPECT_NE(engine.Find(Stage::kCameraName), nullptr);
}

TEST_F(GuiTest, StageEventsFollowTheSubtreeAndDisposedObjectsReadEmpty) {
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  auto* button = dynamic_cast<UIComponent*>(panel->GetChild("n0"));
  std::vector<std::string> events;
  panel->displayObject().onAddedToStage.Add([&] { events.push_back("+panel"); });
  panel->displayObject().onRemovedFromStage.Add([&] { events.push_back("-panel"); });
  button->GetChild("title")->displayObject().onAddedToStage.Add([&] { events.push_back("+title"); });
  button->GetChild("title")->displayObject().onRemovedFromStage.Add([&] { events.push_back("-title"); });

  EXPECT_FALSE(button->onStage());
  Root::inst().AddChild(panel);
  EXPECT_TRUE(button->GetChild("title")->onStage());
  Root::inst().RemoveChild(panel);
  EXPECT_FALSE(panel->onStage());
  // Arrival is told from the parent down and removal from the children up, so a child's removal
  // handler runs before its parent's.
  EXPECT_EQ(events, (std::vector<std::string>{"+panel", "+title", "-title", "-panel"}));

  // A Ref reads false once its object is disposed, which makes it usable here where the plain
  // pointer would no longer be.
  engine::Ref<UIObject> held = button;
  Root::inst().AddChild(panel);
  panel->Dispose();
  // Checked before the Tick: the reference is already empty when Dispose returns, although the
  // memory is freed only at the end of the frame.
  EXPECT_FALSE(held) << "children go with the component";
  EXPECT_EQ(events.back(), "-panel");
  panel->Dispose();  // a second call does nothing
  engine.Tick(0.02f);  // freed at the end of the frame
  EXPECT_EQ(Root::inst().numChildren(), 0);
}

TEST_F(GuiTest, ObjectsOfARemovedPackageFailSafely) {
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  auto* bg = dynamic_cast<Image*>(panel->GetChild("bg"));
  auto* loader = dynamic_cast<Loader*>(dynamic_cast<UIComponent*>(panel->GetChild("n0"))->GetChild("icon"));
  // The URL names the same image item that "bg" shows. Both share one NTexture, so the loader's
  // count can be read through bg.
  loader->setUrl("ui://mp01i1");
  ASSERT_NE(loader->texture(), nullptr);
  EXPECT_EQ(bg->texture()->refCount, 2) << "image and loader";

  UIPackage::RemovePackage("Main");
  EXPECT_EQ(engine::AssetBundle::Find("ui/main"), nullptr) << "removal unloads the bundles it was given";
  EXPECT_EQ(engine::AssetBundle::Find("ui/main_res"), nullptr);
  // The texture object outlives its package because its users still point to it. It is emptied in
  // place, so bg->texture() can still be followed.
  EXPECT_TRUE(bg->texture()->empty()) << "draws nothing";
  // The item still knows its own id, but the package's part of the URL is gone with the package.
  EXPECT_EQ(panel->GetChild("n0")->resourceURL(), "ui://c1");
  loader->setUrl("ui://mp01c2");
  EXPECT_TRUE(loader->errorState());
  EXPECT_EQ(UIPackage::CreateObjectFromURL("ui://mp01c2"), nullptr);
  panel->Dispose();
}

TEST_F(GuiTest, LoaderShowsItemsAndGoesThroughItsExternalHooksForOtherUrls) {
  struct WebLoader : Loader {
    std::vector<std::string> asked;
    int freed = 0;
    std::shared_ptr<NTexture> answer;
    // Each external load has to end in one of the two calls, success with a texture or failure.
    // The list of URLs shows which ones were sent this way.
    void LoadExternal() override {
      asked.push_back(url());
      if (answer) OnExternalLoadSuccess(answer);
      else OnExternalLoadFailed();
    }
    // Counts the call and then hands on to the base, so the release of the loader's count stays
    // the base's work.
    void FreeExternal(std::shared_ptr<NTexture> texture) override {
      ++freed;
      Loader::FreeExternal(std::move(texture));
    }
  };
  AddMain();
  WebLoader loader;
  loader.setUrl("ui://Main/Btn");
  // A package URL can also name a component. The loader then creates the object and hangs its node
  // under its own.
  ASSERT_NE(dynamic_cast<Button*>(loader.content()), nullptr);
  EXPECT_TRUE(loader.content()->displayObject().parent() == &loader.displayObject());

  auto* picture = engine.Adopt(std::make_unique<engine::Texture2D>("pic", engine::ImageRGBA8(4, 4)));
  loader.answer = std::make_shared<NTexture>(picture);
  // This first count stands for another holder. Without it a loader that released too much could
  // not be told from one that released only its own: the count has to go from 1 to 2 and back to
  // 1.
  loader.answer->AddRef();  // held by a cache
  loader.setUrl("http://127.0.0.1/pic.png");
  EXPECT_EQ(loader.content(), nullptr);
  EXPECT_EQ(loader.texture(), loader.answer.get());
  EXPECT_EQ(loader.answer->refCount, 2) << "the cache and the loader";
  loader.setUrl("");
  EXPECT_EQ(loader.freed, 1);
  EXPECT_EQ(loader.answer->refCount, 1) << "the loader released only its own count";

  // With no answer set the hook takes its failure branch, which puts the loader in the error
  // state.
  loader.answer = nullptr;
  loader.setUrl("http://127.0.0.1/missing.png");
  EXPECT_TRUE(loader.errorState());
  // Two entries for four URLs: neither the package URL nor the cleared one reached the external
  // hook.
  EXPECT_EQ(loader.asked, (std::vector<std::string>{"http://127.0.0.1/pic.png", "http://127.0.0.1/missing.png"}));
}

TEST_F(GuiTest, SwipeBeginsAtTouchDownAndAdvancesPositionBeforeEachMove) {
  engine.application().info().screenHeight = 600;
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  Root::inst().AddChild(panel);
  SwipeGesture swipe(panel);
  // Start from a value that no touch below produces, so that "begin 0,0" proves the position is
  // reset when the swipe begins.
  swipe.position = {99, 99};
  std::vector<std::string> log;
  // "what" is captured by value because it is a parameter of the outer lambda and is gone once
  // that returns. The gesture is captured by reference, so its position is read at the moment of
  // the callback.
  auto record = [&](const char* what) {
    return [&, what] { log.push_back(std::string(what) + " " + std::to_string(int(swipe.position.x)) + "," +
                                     std::to_string(int(swipe.position.y))); };
  };
  // A second SetOnBegin takes the place of the first. "replaced" must not turn up in the log.
  swipe.SetOnBegin([&] { log.push_back("replaced"); });
  swipe.SetOnBegin(record("begin"));
  swipe.SetOnMove(record("move"));
  swipe.SetOnEnd(record("end"));

  auto& stage = Stage::inst();
  // Screen y is from the bottom: stage y = 600 - y. The touch lands on the title
  // field inside the panel; the panel's gesture still sees it.
  stage.HandleTouch(TouchPhase::Began, 1, {25, 585});
  stage.HandleTouch(TouchPhase::Moved, 1, {35, 585});
  stage.HandleTouch(TouchPhase::Moved, 2, {500, 500});  // another finger
  stage.HandleTouch(TouchPhase::Moved, 1, {30, 575});
  stage.HandleTouch(TouchPhase::Ended, 1, {30, 575});
  // The position is the whole way from the touch-down point, not the last step: the touch begins
  // at stage (25, 15), and (30, 25) gives 5,10. The second finger's move leaves no entry, and the
  // new position is in place before each callback runs.
  EXPECT_EQ(log, (std::vector<std::string>{"begin 0,0", "move 10,0", "move 5,10", "end 5,10"}));

  log.clear();
  stage.HandleTouch(TouchPhase::Began, 3, {700, 10});  // outside the panel
  stage.HandleTouch(TouchPhase::Moved, 3, {710, 10});
  // Disposing the gesture detaches it from the panel, so the next touch, which does land inside
  // the panel, logs nothing.
  swipe.Dispose();
  stage.HandleTouch(TouchPhase::Began, 4, {25, 585});
  EXPECT_TRUE(log.empty());
}

TEST_F(GuiTest, ATapOnAButtonClicksIt) {
  engine.application().info().screenHeight = 600;
  AddMain();
  auto* panel = dynamic_cast<UIComponent*>(UIPackage::CreateObject("Main", "Panel"));
  Root::inst().AddChild(panel);
  int clicks = 0;
  dynamic_cast<Button*>(panel->GetChild("n0"))->onClick.Add([&] { ++clicks; });
  auto& stage = Stage::inst();
  // The touch hits the title field, yet the click is the button's. A finger may shift between
  // press and release, here by 10 px, as long as it is lifted over the button; the second tap ends
  // outside it and does not count.
  stage.HandleTouch(TouchPhase::Began, 1, {160, 600 - 215});  // on the title inside the button
  stage.HandleTouch(TouchPhase::Ended, 1, {170, 600 - 215});
  stage.HandleTouch(TouchPhase::Began, 1, {160, 600 - 215});
  stage.HandleTouch(TouchPhase::Ended, 1, {10, 10});  // released elsewhere
  EXPECT_EQ(clicks, 1);
}

TEST_F(GuiTest, PoolParksByUrlAndHandsOutWhatItParked) {
  AddMain();
  ObjectPool pool;
  auto* a = pool.GetObject("ui://Main/Btn");
  ASSERT_NE(a, nullptr);
  Root::inst().AddChild(a);
  // Returning an object also takes it out of its parent, so the caller need not remove it from the
  // display list first.
  pool.ReturnObject(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_FALSE(a->onStage());
  EXPECT_EQ(pool.count(), 1);
  EXPECT_EQ(pool.GetObject("ui://mp01c1"), a) << "either form of the URL";
  EXPECT_EQ(pool.count(), 0);
  // The pool is empty at this point, so it makes a new object instead of handing out "a", which is
  // still in use.
  auto* b = pool.GetObject("ui://Main/Btn");
  EXPECT_NE(b, a);
  pool.ReturnObject(a);
  pool.ReturnObject(b);
  engine::Ref<UIObject> held = b;
  pool.Clear();
  // Clear disposes the parked objects. Pointers to returned objects must not be used after it.
  EXPECT_FALSE(held);
  EXPECT_EQ(pool.GetObject("ui://Main/nothing"), nullptr);
}

TEST_F(GuiTest, TimersPassTheirParameterAndSurviveRemovalWhileRunning) {
  auto& timers = Stage::inst().timers();
  std::vector<std::string> log;
  // Declared ahead of the callbacks because an id is known only after AddUpdate returns. The
  // lambdas hold it by reference and read it when they run.
  int second = 0;
  int first = timers.AddUpdate([&](const std::any& p) {
    // any_cast needs the exact type, which is why the parameter is passed as a std::string and not
    // as a bare literal.
    log.push_back("a:" + std::any_cast<std::string>(p));
    timers.Remove(second);  // removes a later one in the same pass
  }, std::string("x"));
  second = timers.AddUpdate([&](const std::any&) { log.push_back("b"); });
  int self = 0;
  self = timers.AddUpdate([&](const std::any&) {
    log.push_back("c");
    timers.Remove(self);
    timers.CallLater([&](const std::any&) { log.push_back("later"); });
  });
  // Due every 0.05 s, twice in all. With ticks of 0.03 it fires on the second (0.06) and the
  // fourth (0.12).
  timers.Add(0.05f, 2, [&](const std::any&) { log.push_back("t"); });
  for (int i = 0; i < 4; ++i) engine.Tick(0.03f);
  // Tick by tick: "a:x", "c"; then "a:x", "t", "later"; then "a:x"; then "a:x", "t". "b" never
  // runs, as it is removed earlier in the first pass, and what CallLater was given waits for the
  // next tick. Removing the same id again on later ticks does no harm.
  EXPECT_EQ(log, (std::vector<std::string>{"a:x", "c", "a:x", "t", "later", "a:x", "a:x", "t"}));
  EXPECT_TRUE(timers.Exists(first));
  EXPECT_FALSE(timers.Exists(second));
  // Only the first timer is left: the others were removed, ran out of repeats or ran their single
  // time.
  EXPECT_EQ(timers.count(), 1u);
}

TEST_F(GuiTest, TweensMoveUiObjectsAndEndWithThem) {
  AddMain();
  auto* button = UIPackage::CreateObject("Main", "Btn");
  auto tween = button->TweenScale({0.8f, 0.8f}, 0.1f);
  // Six ticks of 0.02 make 0.12 s, just past the tween's 0.1 s.
  for (int i = 0; i < 6; ++i) engine.Tick(0.02f);
  EXPECT_TRUE(tween->isComplete());
  EXPECT_FLOAT_EQ(button->scaleX(), 0.8f);
  auto fade = button->TweenFade(0, 1);
  engine.Tick(0.1f);
  button->Dispose();
  engine.Tick(0.1f);
  // The fade was a tenth of the way through when its target was disposed. It is stopped without
  // being reported as complete, so code waiting for completion must not count on it.
  EXPECT_FALSE(fade->isActive());
  EXPECT_FALSE(fade->isComplete());
}

TEST_F(GuiTest, PopupsStandUnderTheTargetAndStayInsideTheRoot) {
  engine.application().info().screenWidth = 1000;
  engine.application().info().screenHeight = 600;
  auto& root = Root::inst();
  auto make = [](float x, float y, float w, float h) {
    auto* o = Stage::inst().Keep(std::make_unique<UIComponent>());
    o->SetXY(x, y);
    o->SetSize(w, h);
    return o;
  };
  auto* popup = make(0, 0, 200, 100);
  struct Case {
    float tx, ty;
    engine::Vector2 expected;
  };
  // The popup is 200 x 100 and the targets 100 x 20. Under the first target is y = 50 + 20 = 70.
  // At x = 900 it would end at 1100, so it moves left to 800. At y = 550 it would end at 670, so
  // it goes above the target, at 550 - 100 = 450.
  for (auto c : {Case{100, 50, {100, 70}}, Case{900, 50, {800, 70}}, Case{100, 550, {100, 450}}}) {
    auto* target = make(c.tx, c.ty, 100, 20);
    root.AddChild(target);
    EXPECT_EQ(root.GetPopupPosition(popup, target, PopupDirection::Auto), c.expected) << c.tx << "," << c.ty;
  }
  // The targets of the loop stay in the root, and child 0 is the first of them, at (100, 50).
  auto* target = root.GetChildAt(0);
  root.ShowPopup(popup, target);
  EXPECT_TRUE(root.IsPopupShowing(popup));
  root.TogglePopup(popup, target);
  EXPECT_FALSE(root.hasAnyPopup());
  root.ShowPopup(popup, target);
  // The popup stands at (100, 70), so this point is outside it.
  root.CheckPopups({5, 5});  // a touch elsewhere closes it
  EXPECT_FALSE(root.IsPopupShowing(popup));
}

TEST_F(GuiTest, ComboBoxChoosesFromItsDropdown) {
  auto* combo = static_cast<ComboBox*>(Stage::inst().Keep(std::make_unique<ComboBox>()));
  combo->items = {"Red", "Green"};
  // Paired with items by index: choosing item 1 shows "Green" and gives the value "g".
  combo->values = {"r", "g"};
  combo->setSelectedIndex(0);
  Root::inst().AddChild(combo);
  int changes = 0;
  // Added after the first selection, so the one change counted below is the one from ChooseItem,
  // which also closes the list.
  combo->onChanged.Add([&] { ++changes; });
  combo->ShowDropdown();
  EXPECT_TRUE(combo->isDropdownShowing());
  combo->ChooseItem(1);
  EXPECT_FALSE(combo->isDropdownShowing());
  EXPECT_EQ(combo->value(), "g");
  EXPECT_EQ(combo->title(), "Green");
  EXPECT_EQ(changes, 1);
}

TEST_F(GuiTest, PanelMakesItsComponentAndAppliesSortingOrder) {
  AddMain();
  auto* object = engine.CreateSceneObject("mapItem");
  // The panel sits on a child of the object, so that destroying the outer object at the end also
  // shows the panel and its UI going with it.
  auto* holder = engine.CreateSceneObject("UIPanel", object);
  auto* panel = holder->AddComponent<UIPanel>();
  // Both names are set before ui() is first called, as they say which component the panel has to
  // make.
  panel->packageName = "Main";
  panel->componentName = "Panel";
  ASSERT_NE(panel->ui(), nullptr);
  auto* button = dynamic_cast<Button*>(panel->ui()->GetChild("n0"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->title(), "Go");
  EXPECT_FALSE(panel->ui()->onStage()) << "world space, not the stage";

  panel->SetSortingOrder(5, false);
  // With false the new order waits for the next tick; with true, as below, it is applied within
  // the call.
  EXPECT_EQ(panel->appliedSortingOrder(), 0);
  engine.Tick(0.02f);
  EXPECT_EQ(panel->appliedSortingOrder(), 5);
  panel->SetSortingOrder(7, true);
  EXPECT_EQ(panel->appliedSortingOrder(), 7);

  engine::Ref<UIObject> ui = panel->ui();
  engine.Destroy(object);
  // Destroy takes effect by the end of this tick, and only then is the reference checked.
  engine.Tick(0.02f);
  EXPECT_FALSE(ui);
}

}  // namespace
}  // namespace gui
