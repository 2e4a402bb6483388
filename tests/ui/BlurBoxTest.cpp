// The blur on a camera: a small image blurred against a hand-computed result, the
// unchanged copy at size 0, and the component switching itself off where it cannot
// run. Then the panel click test against real 2D colliders.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/SystemInfo.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/ShaderRegistry.h"
#include "tests/ui/UiFixture.h"
#include "ui/BlurBox.h"
#include "ui/UIPanelClickMgr.h"

namespace {

using engine::SceneObject;

// A w by h picture: red 0 in the left half and 255 in the right half, opaque.
engine::ImageRGBA8 HalfRed(int w, int h) {
  engine::ImageRGBA8 pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      pixels.At(x, y)[0] = x < w / 2 ? 0 : 255;
      pixels.At(x, y)[3] = 255;
    }
  return pixels;
}

class BlurBoxTest : public uitest::UiTest {
 protected:
  // A camera rendering into a w by h target, and a quad filling its view with the
  // picture.
  BlurBox* MakeCamera(engine::ImageRGBA8 picture) {
    const int w = picture.width, h = picture.height;
    SceneObject* object = engine.CreateSceneObject("BlurCamera");
    camera = object->AddComponent<engine::Camera>();
    camera->setOrthographic(true);
    target = engine.Adopt(std::make_unique<engine::RenderTexture>(w, h, 24));
    camera->setTargetTexture(target);
    camera->setEnabled(false);  // renders on demand only
    auto* texture = engine.Adopt(std::make_unique<engine::Texture2D>("picture", std::move(picture)));
    source = texture;
    auto* material = engine.Adopt(std::make_unique<engine::Material>("Tessaro/TexturedQuad"));
    material->setMainTexture(texture);
    SceneObject* quad = engine.CreateSceneObject("quad", object);
    quad->transform()->setLocalPosition({0, 0, 1});
    quad->AddComponent<engine::MeshRenderer>()->setSharedMaterial(material);
    return object->AddComponent<BlurBox>();
  }

  engine::Camera* camera = nullptr;
  engine::RenderTexture* target = nullptr;
  engine::Texture2D* source = nullptr;
};

TEST_F(BlurBoxTest, BlursAtAnEighthWithOneDownSampleAndTwoConePasses) {
  BlurBox* blur = MakeCamera(HalfRed(32, 8));
  engine.Tick(0.016f);  // the first frame finds the shader
  ASSERT_TRUE(blur->enabled());
  EXPECT_EQ(blur->BlurBoxShader, BlurBox::kBlurFilterShader);
  camera->Render();

  // By hand, on the 4 by 1 buffers: down-sampled 0 0 255 255; the cone at 0.5
  // gives 0 64 191 255 and at 1.0 gives 32 96 160 223; copied back bilinearly.
  struct Case {
    int x;
    uint8_t red;
  };
  for (Case c : {Case{0, 32}, Case{3, 32}, Case{4, 36}, Case{12, 100}, Case{20, 164}, Case{31, 223}}) {
    for (int y : {0, 7}) {
      SCOPED_TRACE(testing::Message() << c.x << "," << y);
      EXPECT_EQ(target->image().At(c.x, y)[0], c.red);
      EXPECT_EQ(target->image().At(c.x, y)[3], 255);
    }
  }

  // Size 0 copies the camera's image unchanged.
  blur->BlurSize = 0;
  camera->Render();
  EXPECT_EQ(target->image(), source->image());

  // A camera image under 8 pixels still blurs through one-pixel buffers.
  BlurBox* tiny = MakeCamera(HalfRed(4, 2));
  engine.Tick(0.016f);
  camera->Render();
  EXPECT_EQ(tiny->material()->shader(), BlurBox::kBlurFilterShader);
  const uint8_t mean = target->image().At(0, 0)[0];
  EXPECT_GT(mean, 0);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(target->image().At(x, 1)[0], mean) << "one pixel spread over all";
}

// The blur's own fixed-point passes against the engine's general bilinear kernels,
// on noise at the sizes a blur uses: within one step of each other everywhere.
TEST(BlurKernels, MatchTheEnginesBilinearKernels) {
  std::mt19937 random(7);
  engine::ImageRGBA8 frame(67, 43);
  for (auto& byte : frame.pixels) byte = static_cast<uint8_t>(random());
  auto maxDifference = [](const engine::ImageRGBA8& a, const engine::ImageRGBA8& b) {
    int most = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return most;
  };
  for (std::vector<engine::Vector2> taps : {std::vector<engine::Vector2>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
                                            std::vector<engine::Vector2>{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}},
                                            std::vector<engine::Vector2>{{0.3f, 0}, {2, -1.5f}, {0, 0}}}) {
    engine::ImageRGBA8 ours(8, 5), engines(8, 5);
    BlurBox::MultiTap(frame, ours, taps);
    engine::kernels::MultiTapAverage(frame, engines, taps);
    EXPECT_LE(maxDifference(ours, engines), 1) << taps.size() << " taps from " << taps[0].x;
  }
  engine::ImageRGBA8 ours(67, 43), engines(67, 43);
  engine::ImageRGBA8 small(8, 5);
  engine::kernels::MultiTapAverage(frame, small, std::vector<engine::Vector2>{{0, 0}});
  BlurBox::ScaleUp(small, ours);
  engine::kernels::Copy(small, engines);
  EXPECT_LE(maxDifference(ours, engines), 1);
}

TEST_F(BlurBoxTest, SwitchesItselfOffWithoutImageEffectsOrItsShader) {
  struct Case {
    const char* name;
    bool effects;
    const char* shader;
    bool enabled;
  };
  for (Case c : {Case{"supported", true, "UI/BlurFilter", true}, Case{"no image effects", false, "UI/BlurFilter", false},
                 Case{"missing shader", true, "UI/NoSuchBlur", false}}) {
    SCOPED_TRACE(c.name);
    engine::SystemInfo::setSupportsImageEffects(c.effects);
    BlurBox* blur = MakeCamera(HalfRed(16, 8));
    blur->shaderUrl = c.shader;
    engine.Tick(0.016f);
    EXPECT_EQ(blur->enabled(), c.enabled);
    camera->Render();
    if (!c.enabled) {
      EXPECT_EQ(target->image(), source->image()) << "the image reaches its target unprocessed";
      EXPECT_EQ(blur->BlurBoxMaterial, nullptr);
      if (std::string_view(c.shader) != BlurBox::kBlurFilterShader) {
        EXPECT_EQ(blur->material(), nullptr) << "no material on a missing shader";
      }
    } else {
      ASSERT_NE(blur->material(), nullptr);
      blur->setEnabled(false);
      EXPECT_EQ(blur->BlurBoxMaterial, nullptr) << "disabling destroys the material";
    }
  }
  engine::SystemInfo::setSupportsImageEffects(true);
}

using PanelClickTest = uitest::UiTest;

TEST_F(PanelClickTest, ClicksHitTheBoxEvenBesideAPolygon) {
  SceneObject* cameraObject = engine.CreateSceneObject("Main Camera");
  cameraObject->setTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->setOrthographic(true);
  camera->setOrthographicSize(3);  // 100 screen pixels per world unit at 600 high
  cameraObject->transform()->setPosition({0, 0, -10});

  SceneObject* panel = engine.CreateSceneObject("panel");
  auto* click = panel->AddComponent<UIPanelClickMgr>();
  panel->AddComponent<engine::PolygonCollider2D>()->setPoints({{-2, -2}, {-1, -2}, {-1, -1}, {-2, -1}});
  panel->AddComponent<engine::BoxCollider2D>()->setSize({2, 2});
  SceneObject* bare = engine.CreateSceneObject("bare");
  auto* bareClick = bare->AddComponent<UIPanelClickMgr>();

  struct Case {
    engine::Vector3 screen;
    bool hit;
  };
  for (Case c : {Case{{400, 300, 10}, true},    // the centre: inside the box only
                 Case{{250, 150, 10}, true},    // (-1.5, -1.5): inside the polygon only
                 Case{{520, 300, 10}, false},   // (1.2, 0): outside both
                 Case{{500, 400, 10}, true}}) { // the box's corner is inside
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    EXPECT_EQ(click->Isclick(c.screen), c.hit);
    EXPECT_FALSE(bareClick->Isclick(c.screen)) << "no collider";
  }
  engine.Destroy(cameraObject);
  EXPECT_FALSE(click->Isclick({400, 300, 10})) << "no main camera";
}

}  // namespace
