/*
 * Pins down the exact results of the debug helpers: name and time conversions, two frame-rate
 * displays, a camera that renders into a reduced target and a component that keeps its root over a
 * scene load. Plain functions are checked from tables of cases, components by adding them to scene
 * objects and ticking the engine with chosen frame times. Tests that depend on the screen size
 * build the engine with MakeEngine before they create their objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "framework/debug/CameraResolutionController.h"
#include "framework/debug/DebugManager.h"
#include "framework/debug/Fps.h"
#include "framework/debug/GlobalData.h"
#include "framework/debug/CamerSize.h"
#include "framework/debug/GlobalFunc.h"
#include "framework/debug/NotDes.h"
#include "framework/debug/TestObjectClass.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/RenderLoop.h"
#include "platform/engine/core/Transform.h"
#include "tests/framework/HostFixture.h"

namespace {

// Matching is case-sensitive and trims nothing: "walk" and "Walk " both fall back to 0, the value
// of Idle. Show also gives 0 here although its enum value is 12, so the function is not a plain
// lookup in the enum.
TEST(GlobalDataTest, RoleStatesByExactName) {
  const std::pair<const char*, int> cases[] = {
      {"Idle", 0}, {"Walk", 1}, {"walk", 0}, {"Run", 2},  {"Resist", 3}, {"None", 5}, {"Sleep", 6},
      {"Awake", 7}, {"Skill", 8}, {"Rest", 0}, {"CutDown", 0}, {"Show", 0}, {"", 0},     {"Walk ", 0},
  };
  for (auto [name, value] : cases) EXPECT_EQ(GlobalData::GetRoleState(name), value) << '"' << name << '"';
  EXPECT_EQ(static_cast<int>(ROLE_STATE::Show), 12);
}

TEST(GlobalFuncTest, SecondToTime) {
  const float inf = std::numeric_limits<float>::infinity();
  // The fraction is cut, not rounded, so 59.9 stays at 59 seconds. 3725.5 splits into 3600 + 120 +
  // 5, which gives 01:02:05. Hours may grow past two digits, a negative time gets one leading
  // minus, and infinities and NaN read as zero.
  const std::pair<float, const char*> cases[] = {
      {3725.5f, "01:02:05"}, {36000, "10:00:00"},  {360000, "100:00:00"}, {59.9f, "00:00:59"},
      {0, "00:00:00"},       {60, "00:01:00"},     {3599.9f, "00:59:59"}, {-30, "-00:00:30"},
      {inf, "00:00:00"},     {-inf, "00:00:00"},   {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(GlobalFunc::SecondToTime(seconds), text) << seconds;
}

// The extra equals sign before value2 belongs to the expected text. A float without a fraction
// prints without a point, so 2 ends as "value2=2".
TEST(TestObjectClassTest, TextForm) {
  EXPECT_EQ(Tessaro::TestObjectClass("car", 3, 1.5f).ToString(), "name=car value1=3 = value2=1.5");
  EXPECT_EQ(Tessaro::TestObjectClass("", -1, 2).ToString(), "name= value1=-1 = value2=2");
}

class DebugHelpersTest : public testsupport::HostTest {};

// Steps of 0.125 are exact in binary, so the sums carry no rounding error and the comparison with
// the window's end is reliable.
TEST_F(DebugHelpersTest, DebugManagerMeasuresHalfSecondWindowsOfRealTime) {
  auto* debug = Engine().CreateSceneObject("debug")->AddComponent<DebugManager>();
  Engine().Tick(0.125f);  // first frame: the window starts at 0.125
  EXPECT_EQ(debug->myStyle.fontSize, 30);
  EXPECT_EQ(debug->rect, (engine::Rect{30, 30, 100, 100}));
  EXPECT_DOUBLE_EQ(debug->lastInterval, 0.125);
  for (int i = 0; i < 4; ++i) Engine().Tick(0.125f);  // 0.625 is not past the window's end
  // Exactly 0.625 - 0.125 = 0.5 s have passed, and a window closes only when the time is beyond
  // its end, so no rate has been computed yet.
  EXPECT_EQ(debug->fps, 0);
  Engine().Tick(0.125f);  // 0.75: six frames (the first one's update too) in 0.625 s
  EXPECT_FLOAT_EQ(debug->fps, 6 / 0.625f);
  // Closing a window opens the next: the count returns to zero and the start moves to the current
  // time.
  EXPECT_EQ(debug->frames, 0);
  EXPECT_DOUBLE_EQ(debug->lastInterval, 0.75);
}

TEST_F(DebugHelpersTest, FpsOverlayTextAndLayout) {
  engine::ApplicationInfo info;
  info.screenWidth = 1080;
  info.screenHeight = 1920;
  info.screenDpi = 401.7f;
  MakeEngine(info);
  auto* object = Engine().CreateSceneObject("overlay");
  object->transform()->setPosition({1, 2.5f, -3});
  auto* fps = object->AddComponent<Fps>();

  // Raised well above the step so that the frame time passes through unclamped and the rate reads
  // 1 / 0.04 = 25.
  Engine().time().maximumDeltaTime = 1;
  Engine().Tick(0.04f);
  const std::string& text = fps->m_sbDProfileInfo;
  // Only a prefix is compared, because memory figures that the test does not fix follow it; rfind
  // with position 0 can match only at the start. The 401.7 dpi are rounded to 402, and the doubled
  // closing bracket after the position is part of the text.
  EXPECT_EQ(text.rfind("Screen DPI: 402\nGraphicsDeviceType: Null\nGraphicsDeviceName: Headless CPU\n"
                       "Resolution: 1080x1920\nTextureLimit: 0\nAntiAliasing: 0\nAnisFiltering: Enable\n"
                       "ColorSpace: Gamma\nAmbientSource: Skybox\nFPS: 25.00\nPosition: (1.00, 2.50, -3.00))\n"
                       "ReservedMemory(KB): ",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\nScriptHeapUsed(KB): "), std::string::npos);
  // Eleven line ends belong to the prefix checked above, the other five to the part that begins
  // with ReservedMemory.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);

  const auto& labels = engine::RenderLoop::Get().labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, text);
  EXPECT_EQ(labels[0].rect, (engine::Rect{4, 4, 216, 480}));
  EXPECT_EQ(labels[0].style.fontSize, 15);  // 12 x 1080 / 840, truncated
  EXPECT_EQ(labels[0].style.textColor, (engine::Color{1, 0.5f, 0, 1}));
}

TEST_F(DebugHelpersTest, FpsWithoutAFrameTimeReadsZero) {
  auto* fps = Engine().CreateSceneObject("overlay")->AddComponent<Fps>();
  // A zero step would turn one over the frame time into a division by zero; the overlay must show
  // 0.00 instead of infinity.
  Engine().Tick(0);
  EXPECT_EQ(fps->m_FPS, 0);
  EXPECT_NE(fps->m_sbDProfileInfo.find("FPS: 0.00\n"), std::string::npos);
}

class ResolutionTest : public testsupport::HostTest {
 protected:
  // The object and its camera live in the engine's scene, so they are created after MakeEngine.
  // The 1920 x 1080 screen is the base of the target sizes expected below.
  ResolutionTest() {
    engine::ApplicationInfo info;
    info.screenWidth = 1920;
    info.screenHeight = 1080;
    MakeEngine(info);
    object = Engine().CreateSceneObject("Main Camera");
    object->setTag("MainCamera");
    camera = object->AddComponent<engine::Camera>();
  }
  engine::SceneObject* object;
  engine::Camera* camera;
};

TEST_F(ResolutionTest, RendersThroughAReducedTargetEachFrame) {
  auto* controller = object->AddComponent<CameraResolutionController>();
  engine::RenderTexture* seen = nullptr;
  // Looks at the camera's target from inside the render, because the controller has taken it off
  // again by the time Tick returns.
  struct Spy : engine::Component, engine::CameraCallbacks {
    engine::Camera* camera = nullptr;
    engine::RenderTexture** seen = nullptr;
    void OnPreRender() override { *seen = camera->targetTexture(); }
  };
  auto* spy = object->AddComponent<Spy>();
  spy->camera = camera;
  spy->seen = &seen;

  Engine().Tick(0.02f);
  // Held as a Ref because the test later relies on it turning empty when the controller releases
  // the target.
  engine::Ref<engine::RenderTexture> target = controller->targetRenderTexutre;
  ASSERT_TRUE(target);
  // In double precision the float factor lies slightly below 0.7, and the truncated product would
  // be 1343; the single-precision product rounds to 1344.
  EXPECT_EQ(target->width(), 1344);  // single precision: 1920 x 0.7
  EXPECT_EQ(target->height(), 756);
  EXPECT_EQ(target->depth(), 24);
  EXPECT_EQ(seen, target.get()) << "the camera renders into the target";
  EXPECT_EQ(camera->targetTexture(), nullptr) << "taken off after the render";

  Engine().Tick(0.02f);
  EXPECT_EQ(controller->targetRenderTexutre, target) << "kept while the factor stays";

  // A changed factor takes effect on the next frame: the old target goes and a new one of 1920 x
  // 0.5 = 960 replaces it.
  controller->m_RTScaleFactor = 0.5f;
  Engine().Tick(0.02f);
  EXPECT_FALSE(target) << "the old target is released";
  ASSERT_TRUE(controller->targetRenderTexutre);
  EXPECT_EQ(controller->targetRenderTexutre->width(), 960);

  engine::Ref<engine::RenderTexture> last = controller->targetRenderTexutre;
  // The controller must give its target back when it is destroyed, not just when the factor
  // changes.
  Engine().Destroy(controller);
  Engine().Tick(0.02f);
  EXPECT_FALSE(last);
}

TEST_F(ResolutionTest, FactorOneHoldsNoTargetAndLeavesTheCameraAlone) {
  auto* fixed = engine::RenderTexture::GetTemporary(64, 32, 0);
  camera->setTargetTexture(fixed);
  auto* controller = object->AddComponent<CameraResolutionController>();
  controller->m_RTScaleFactor = 1;
  // Several frames are run so that a target replaced, or reset to null after a render, would show
  // up in the checks below.
  for (int i = 0; i < 3; ++i) Engine().Tick(0.02f);
  EXPECT_FALSE(controller->targetRenderTexutre);
  EXPECT_EQ(camera->targetTexture(), fixed);
}

TEST_F(ResolutionTest, NoCameraOrABadFactorDoesNothing) {
  // This object has no camera, so the callbacks are called by hand to show that both cope with
  // finding none.
  auto* bare = Engine().CreateSceneObject("bare")->AddComponent<CameraResolutionController>();
  bare->OnPreCull();
  bare->OnPostRender();
  EXPECT_FALSE(bare->targetRenderTexutre);

  auto* controller = object->AddComponent<CameraResolutionController>();
  // A factor of 0 would ask for a target of 0 x 0 pixels; no target may be made and the camera
  // must stay as it was.
  controller->m_RTScaleFactor = 0;
  Engine().Tick(0.02f);
  EXPECT_FALSE(controller->targetRenderTexutre);
  EXPECT_EQ(camera->targetTexture(), nullptr);
}

TEST_F(ResolutionTest, ImageStepCopiesThePicture) {
  auto* controller = object->AddComponent<CameraResolutionController>();
  auto* source = engine::RenderTexture::GetTemporary(2, 2, 0);
  auto* destination = engine::RenderTexture::GetTemporary(4, 4, 0);
  source->SetPixel(1, 1, engine::Color{1, 0, 0, 1});
  controller->OnRenderImage(source, destination);
  // Scaling 2 x 2 up to 4 x 4 spreads source pixel (1, 1) over destination pixels 2 to 3 in both
  // directions, so (3, 3) is red while (0, 0) comes from an empty source pixel.
  EXPECT_EQ(destination->GetPixel(3, 3), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(destination->GetPixel(0, 0), (engine::Color{0, 0, 0, 0}));
}

TEST_F(DebugHelpersTest, NotDesKeepsItsRootAcrossSceneLoads) {
  auto* root = Engine().CreateSceneObject("keeper");
  auto* child = Engine().CreateSceneObject("child", root);
  // The component sits on the child, yet the root is what must survive the load. The other object
  // has no such component and goes with the old scene.
  child->AddComponent<NotDes>();
  auto* other = Engine().CreateSceneObject("other");
  other->AddComponent<CamerSize>();
  Engine().Tick(0.02f);
  Engine().LoadScene(nullptr);
  EXPECT_FALSE(root->destroyed());
  EXPECT_TRUE(other->destroyed());
}

}  // namespace
