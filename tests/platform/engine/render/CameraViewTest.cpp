#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"

namespace engine {
namespace {

void ExpectVec(Vector3 actual, Vector3 expected, float within = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, within);
  EXPECT_NEAR(actual.y, expected.y, within);
  EXPECT_NEAR(actual.z, expected.z, within);
}

TEST(ScreenTest, DefaultsToFullHdAndNeverGoesBelowTwoPixels) {
  Engine engine;
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  Screen::SetResolution(0, -5);
  EXPECT_EQ(Screen::width(), 2);
  EXPECT_EQ(Screen::height(), 2);
  EXPECT_EQ(Screen::halfHeight(), 1);
  // Facts written directly (the command line) are clamped when read.
  engine.application().info().screenHeight = 1;
  EXPECT_EQ(Screen::height(), 2);
  Screen::SetResolution(1081, 721);
  EXPECT_EQ(Screen::halfWidth(), 540);
  EXPECT_EQ(Screen::halfHeight(), 360);
}

struct ViewCase {
  std::string name;
  int screenW, screenH;
  bool orthographic;
  float size;  // orthographic size or field of view
  Vector3 position, euler;
  Vector3 screen;         // a screen point
  Vector3 expectedWorld;  // where it lands
};

class CameraViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(CameraViewTest, ScreenToWorldAndBack) {
  const ViewCase& c = GetParam();
  Engine engine;
  Screen::SetResolution(c.screenW, c.screenH);
  auto* object = engine.CreateSceneObject("cam");
  object->transform()->setPosition(c.position);
  object->transform()->setEulerAngles(c.euler);
  auto* camera = object->AddComponent<Camera>();
  camera->setOrthographic(c.orthographic);
  if (c.orthographic)
    camera->setOrthographicSize(c.size);
  else
    camera->setFieldOfView(c.size);

  const Vector3 world = camera->ScreenToWorldPoint(c.screen);
  ExpectVec(world, c.expectedWorld);
  ExpectVec(camera->WorldToScreenPoint(world), c.screen, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraViewTest,
    ::testing::Values(
        // One pixel is size / (height div 2) units, from the integer centre.
        ViewCase{"OrthoCorner", 1920, 1080, true, 5, {3, -2, -10}, {}, {1920, 1080, 10}, {3 + 960 * 5 / 540.0f, 3, 0}},
        ViewCase{"OrthoCentre", 1920, 1080, true, 5, {3, -2, -10}, {}, {960, 540, 0}, {3, -2, -10}},
        // Odd sizes: the centre is the rounded-down half, 540 by 360.
        ViewCase{"OrthoOddCentre", 1081, 721, true, 7.5f, {1, 1, -5}, {}, {540, 360, 5}, {1, 1, 0}},
        ViewCase{"OrthoOddOrigin", 1081, 721, true, 7.5f, {1, 1, -5}, {}, {0, 0, 5}, {1 - 540 * 7.5f / 360, 1 - 7.5f, 0}},
        // The smallest screen still has a half of 1.
        ViewCase{"OrthoTinyScreen", 1, 0, true, 4, {0, 0, -1}, {}, {2, 2, 1}, {4, 4, 0}},
        // Portrait, as on a phone: the half width is in height units.
        ViewCase{"OrthoPortrait", 1080, 1920, true, 9.102f, {0, 9.102f, -5}, {}, {1080, 0, 5}, {540 * 9.102f / 960, 0, 0}},
        // Field of view 90: at distance 10 the half height is 10 units.
        ViewCase{"Perspective", 800, 600, false, 90, {0, 0, -10}, {}, {400 + 300, 300 + 300, 10}, {10, 10, 0}},
        // Looking straight down (forward is -y); screen up is world +z.
        ViewCase{"OrthoLookingDown", 200, 100, true, 5, {0, 10, 0}, {90, 0, 0}, {150, 75, 10}, {5, 0, 2.5f}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(CameraLookupTest, ByNameAndAspectFollowTheTarget) {
  Engine engine;
  auto* stage = engine.CreateSceneObject("Stage Camera")->AddComponent<Camera>();
  stage->setEnabled(false);  // found by its object's name, enabled or not
  EXPECT_EQ(Camera::Named("Stage Camera"), stage);
  EXPECT_EQ(Camera::Named("Nope"), nullptr);
  stage->sceneObject()->SetActive(false);
  EXPECT_EQ(Camera::Named("Stage Camera"), nullptr);
  EXPECT_NEAR(stage->aspect(), 1920.0f / 1080.0f, 1e-6f);
  EXPECT_EQ(stage->forward(), (Vector3{0, 0, 1}));
}

}  // namespace
}  // namespace engine
