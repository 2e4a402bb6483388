#include <gtest/gtest.h>

#include <random>

#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/SpriteCompositor.h"
#include "tests/platform/engine/render/RenderFixture.h"

namespace engine {
namespace {

using testing::ExpectMatchesGolden;
using testing::RenderScene;

std::array<int, 4> At(const ImageRGBA8& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(std::array<int, 4> actual, std::array<int, 4> expected, const char* what) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 2) << what << " channel " << c;
}

TEST(CpuRendererTest, SortsByLayerThenOrderThenSceneOrderAndCullsByMask) {
  RenderScene scene(32, 24, {0.25f, 0.25f, 0.25f, 1});
  SortingLayers::Define("Front");
  SortingLayers::DefineBelow("Back");
  auto* red = scene.Place("red", scene.Solid(12, 12, {1, 0, 0, 1}), 4, 4);
  red->setSortingOrder(5);
  auto* green = scene.Place("green", scene.Solid(12, 12, {0, 1, 0, 1}), 10, 0);
  green->setSortingLayerName("Front");
  green->setSortingOrder(-10);
  auto* blue = scene.Place("blue", scene.Solid(12, 12, {0, 0, 1, 1}), 14, 9);
  blue->setSortingLayerName("Back");
  blue->setSortingOrder(100);
  auto* yellow = scene.Place("yellow", scene.Solid(6, 6, {1, 1, 0, 1}), 2, 12);
  yellow->setSortingOrder(5);  // ties with red: the later object draws on top
  auto* hidden = scene.Place("hidden", scene.Solid(4, 4, {1, 0, 1, 1}), 26, 1);
  hidden->sceneObject()->setLayer(9);
  scene.camera->setCullingMask(~(1 << 9));

  const auto& image = scene.Render();
  ExpectNear(At(image, 11, 7), {0, 255, 0, 255}, "green's layer above red's");
  ExpectNear(At(image, 15, 13), {255, 0, 0, 255}, "red above the back layer");
  ExpectNear(At(image, 24, 18), {0, 0, 255, 255}, "blue alone");
  ExpectNear(At(image, 5, 13), {255, 255, 0, 255}, "yellow after red in scene order");
  ExpectNear(At(image, 27, 2), {64, 64, 64, 255}, "culled layer not drawn");
  ExpectMatchesGolden(image, "sorting");
}

TEST(CpuRendererTest, TintAndAlphaBlendOverTheBackground) {
  RenderScene scene(32, 24, Color::white());
  scene.Place("red tint", scene.Solid(8, 8, Color::white()), 1, 1)->setColor({1, 0, 0, 1});
  scene.Place("half blue", scene.Solid(8, 8, {0, 0, 1, 128 / 255.0f}), 12, 1);
  scene.Place("faded green", scene.Solid(8, 8, {0, 1, 0, 1}), 23, 1)->setColor({1, 1, 1, 0.5f});
  // The material colour multiplies the renderer colour (fades set the material).
  auto* quarter = scene.Place("material alpha", scene.Solid(8, 8, {0, 0, 0, 1}), 1, 12);
  quarter->material()->SetColor("_Color", {1, 1, 1, 0.25f});
  // A tint on a half-transparent texel: colour and coverage both scale.
  scene.Place("tinted half", scene.Solid(8, 8, {1, 1, 1, 128 / 255.0f}), 12, 12)->setColor({0, 0.5f, 1, 0.5f});

  const auto& image = scene.Render();
  ExpectNear(At(image, 4, 4), {255, 0, 0, 255}, "tinted white");
  ExpectNear(At(image, 15, 4), {127, 127, 255, 255}, "half-alpha texel");
  ExpectNear(At(image, 26, 4), {127, 255, 127, 255}, "tint alpha");
  ExpectNear(At(image, 4, 15), {191, 191, 191, 255}, "material alpha");
  // coverage 0.5 * 0.5 = 0.25: 255 * 0.75 + colour * 0.25
  ExpectNear(At(image, 15, 15), {191, 223, 255, 255}, "tint on a half texel");
  ExpectMatchesGolden(image, "tint_alpha");
}

// A 6x6 texture in four colours, so orientation and scale show.
Texture2D* Quadrants(RenderScene& scene) {
  return scene.Texture(6, 6, [](int x, int y) {
    if (y < 3) return x < 3 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1};
    return x < 3 ? Color{0, 0, 1, 1} : Color{1, 1, 1, 1};
  });
}

TEST(CpuRendererTest, CameraSizeAndPositionMoveAndScaleTheView) {
  RenderScene scene(32, 24);
  scene.Place("a", Quadrants(scene), 13, 9);
  const ImageRGBA8 centred = scene.Render();
  ExpectNear(At(centred, 13, 9), {255, 0, 0, 255}, "bottom-left quadrant at its pixel");
  ExpectNear(At(centred, 18, 14), {255, 255, 255, 255}, "top-right quadrant");

  // Moving the camera right and up by 5 and 3 pixels moves the picture left and down.
  scene.camera->transform()->setPosition({0.05f, 0.03f, -10});
  const ImageRGBA8 moved = scene.Render();
  ExpectNear(At(moved, 8, 6), {255, 0, 0, 255}, "moved view");
  ExpectNear(At(moved, 13, 11), {255, 255, 255, 255}, "moved view, top right");

  // Twice the size shows twice the world: the sprite halves about the view centre.
  scene.camera->transform()->setPosition({0, 0, -10});
  scene.camera->setOrthographicSize(0.24f);
  const ImageRGBA8 zoomed = scene.Render();
  ExpectNear(At(zoomed, 15, 11), {255, 0, 0, 255}, "zoomed out, bottom left");
  ExpectNear(At(zoomed, 16, 12), {255, 255, 255, 255}, "zoomed out, top right");
  ExpectNear(At(zoomed, 13, 10), {0, 0, 0, 255}, "outside the halved sprite");
  ExpectMatchesGolden(zoomed, "camera_zoomed");
}

TEST(CpuRendererTest, RotatedScaledAndFlippedSprites) {
  RenderScene scene(40, 30, {0.1f, 0.1f, 0.1f, 1});
  auto* rotated = scene.Place("rotated", Quadrants(scene), 6, 14);
  rotated->transform()->setEulerAngles({0, 0, 90});  // bottom-left corner stays, sprite turns left
  auto* scaled = scene.Place("scaled", Quadrants(scene), 14, 4);
  scaled->transform()->setLocalScale({2, 0.5f, 1});
  auto* flipped = scene.Place("flipped", Quadrants(scene), 34, 16);
  flipped->setFlipX(true);  // mirrored about its pivot: spans pixels 28 to 33
  auto* child = scene.Place("child", Quadrants(scene), 0, 0);
  child->transform()->SetParent(scaled->transform(), false);
  child->transform()->setLocalPosition({0, 0.12f, 0});  // above the scaled parent, scaled with it

  const auto& image = scene.Render();
  ExpectNear(At(image, 4, 15), {255, 0, 0, 255}, "rotated: red now left of the pivot");
  ExpectNear(At(image, 4, 18), {0, 255, 0, 255}, "rotated: green above red");
  ExpectNear(At(image, 16, 4), {255, 0, 0, 255}, "scaled: red doubled in x");
  ExpectNear(At(image, 22, 4), {0, 255, 0, 255}, "scaled: green doubled in x");
  ExpectNear(At(image, 33, 17), {255, 0, 0, 255}, "flipped: red now on the right");
  ExpectNear(At(image, 29, 17), {0, 255, 0, 255}, "flipped: green on the left");
  ExpectNear(At(image, 16, 10), {255, 0, 0, 255}, "child keeps the parent's scale");
  ExpectMatchesGolden(image, "transforms");
}

TEST(CpuRendererTest, BandsOnThreadsDrawTheSamePixelsAsOneThread) {
  RenderScene scene(256, 192, {0.2f, 0.3f, 0.4f, 1});
  auto* texture = scene.Texture(16, 16, [](int x, int y) {
    return Color{x / 15.0f, y / 15.0f, 0.5f, (x + y) % 5 == 0 ? 0.5f : 1.0f};
  });
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> px(-20, 260), angle(0, 360), unit(0, 1);
  for (int i = 0; i < 300; ++i) {
    auto* r = scene.Place("s" + std::to_string(i), texture, px(rng), px(rng) * 0.75f);
    if (i % 4 == 0) r->transform()->setEulerAngles({0, 0, angle(rng)});
    if (i % 5 == 0) r->transform()->setLocalScale({0.5f + unit(rng) * 2, 0.5f + unit(rng) * 2, 1});
    if (i % 3 == 0) r->setColor({unit(rng), unit(rng), unit(rng), 0.3f + unit(rng) * 0.7f});
    r->setSortingOrder(static_cast<int>(unit(rng) * 10));
  }
  CpuRenderer::SetThreads(1);
  const ImageRGBA8 single = scene.Render();
  CpuRenderer::SetThreads(4);
  const ImageRGBA8 banded = scene.Render();
  EXPECT_TRUE(single == banded);
}

// Every kind of draw the renderer tells apart (plain, quarter turns, flips, whole and
// fractional scales, free rotations, whole and half pixel places, tints shared by
// several sprites), drawn again unchanged and again after edits, must give the
// very same bytes as the goldens: what is kept between frames never shows.
TEST(CpuRendererTest, EveryKindOfDrawKeepsItsBytesAcrossFramesAndEdits) {
  RenderScene scene(160, 120, {0.2f, 0.25f, 0.3f, 1});
  // 12x10, not square, so a turn the wrong way shows; edges half transparent.
  auto* texture = scene.Texture(12, 10, [](int x, int y) {
    const bool edge = x == 0 || y == 0 || x == 11 || y == 9;
    return Color{x / 11.0f, y / 9.0f, (x * y) % 3 / 2.0f, edge ? 0.5f : 1.0f};
  });
  auto* centred = scene.engine.Adopt(std::make_unique<Sprite>("centred", texture, Rect{0, 0, 12, 10}, Vector2{0.5f, 0.5f}));
  struct Case {
    float angle, sx, sy;
    bool flipX, flipY, centre;
    Color tint;
  };
  const Color white = Color::white(), rose{1, 0.5f, 0.5f, 1}, glass{0.3f, 0.6f, 0.9f, 0.6f};
  const Case cases[] = {
      {0, 1, 1, false, false, false, white},   {90, 1, 1, false, false, false, white},
      {180, 1, 1, false, false, false, white}, {270, 1, 1, false, false, false, white},
      {-90, 1, 1, false, false, false, rose},  {0, 1, 1, true, false, false, white},
      {0, 1, 1, false, true, false, glass},    {90, 1, 1, true, true, false, white},
      {0, -1, 1, false, false, false, white},  {0, 2, 2, false, false, false, white},
      {0, 2, 3, false, false, false, rose},    {90, 2, 1, false, false, false, white},
      {0, 0.5f, 0.5f, false, false, false, white}, {0, 1.5f, 1, false, false, false, glass},
      {30, 1, 1, false, false, false, white},  {45, 1.5f, 1.5f, false, false, false, rose},
      {0, 1, 1, false, false, true, white},    {90, 1, 1, false, false, true, glass},
      {0, 1, 1, false, false, false, {1, 1, 1, 0.5f}}, {180, 1, 1, false, false, false, rose},
  };
  std::vector<SpriteRenderer*> placed;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    for (const float shift : {0.0f, 0.5f}) {
      const float x = 8 + static_cast<float>(i % 5) * 30 + shift, y = 10 + static_cast<float>(i / 5) * 26 + shift * 3;
      auto* r = scene.Place("c" + std::to_string(i), texture, x, y);
      if (c.centre) r->setSprite(centred);
      r->transform()->setEulerAngles({0, 0, c.angle});
      r->transform()->setLocalScale({c.sx, c.sy, 1});
      r->setFlipX(c.flipX);
      r->setFlipY(c.flipY);
      r->setColor(c.tint);
      placed.push_back(r);
    }
  }
  const ImageRGBA8 first = scene.Render();
  ExpectMatchesGolden(first, "kinds", 0);
  EXPECT_TRUE(scene.Render() == first) << "an unchanged scene draws the same";

  placed[8]->setColor({0.2f, 1, 0.2f, 1});                      // a tint changes
  placed[0]->setColor(rose);                                    // a white sprite takes a tint others share
  texture->image().SetPixel(5, 5, {1, 0, 0, 1});                // a texel changes under tinted copies
  placed[2]->transform()->setPosition(placed[3]->transform()->position());  // a turned sprite moves
  placed[30]->transform()->setLocalScale({1, 1, 1});            // a scaled one goes back to 1:1
  ExpectMatchesGolden(scene.Render(), "kinds_edited", 0);
}

// Sprites deep in a tree of turned, scaled and moved parents land where their world
// transforms put them, byte for byte, also after a parent in the middle moves.
TEST(CpuRendererTest, NestedSpritesFollowEveryParent) {
  RenderScene scene(96, 72, {0.1f, 0.1f, 0.15f, 1});
  auto* texture = Quadrants(scene);
  auto* root = scene.Place("root", texture, 20, 20);
  root->transform()->setEulerAngles({0, 0, 15});
  root->transform()->setLocalScale({1.5f, 1.5f, 1});
  Transform* parent = root->transform();
  std::vector<SpriteRenderer*> chain{root};
  for (int depth = 1; depth < 5; ++depth) {
    auto* child = scene.Place("child" + std::to_string(depth), texture, 0, 0);
    child->transform()->SetParent(parent, false);
    child->transform()->setLocalPosition({0.08f, 0.05f * static_cast<float>(depth), 0});
    child->transform()->setLocalEulerAngles({0, 0, depth % 2 ? 20.0f : -35.0f});
    child->transform()->setLocalScale({depth == 2 ? 1.25f : 1.0f, depth == 3 ? 0.75f : 1.0f, 1});
    chain.push_back(child);
    parent = child->transform();
  }
  ExpectMatchesGolden(scene.Render(), "nested", 0);
  chain[2]->transform()->setLocalPosition({-0.1f, 0.02f, 0});
  ExpectMatchesGolden(scene.Render(), "nested_moved", 0);
}

// A sprite cut from the middle of an atlas draws the same bytes as the same texels
// in a texture of their own, whether placed 1:1, turned, scaled or tinted.
TEST(CpuRendererTest, AtlasSpritesDrawLikeTheirOwnTextures) {
  auto pattern = [](int x, int y) {
    return Color{static_cast<float>(x % 7) / 6.0f, static_cast<float>(y % 5) / 4.0f, 0.5f, (x + y) % 4 == 0 ? 0.4f : 1.0f};
  };
  auto draw = [&](bool fromAtlas) {
    RenderScene scene(64, 48, {0.3f, 0.2f, 0.1f, 1});
    Texture2D* texture;
    Sprite* sprite;
    if (fromAtlas) {
      // The 9x7 rectangle at (5, 3) of a 20x12 atlas; the texels around it differ.
      texture = scene.Texture(20, 12, [&](int x, int y) {
        return x >= 5 && x < 14 && y >= 3 && y < 10 ? pattern(x - 5, y - 3) : Color{1, 0, 1, 1};
      });
      sprite = scene.engine.Adopt(std::make_unique<Sprite>("cut", texture, Rect{5, 3, 9, 7}, Vector2{0, 0}));
    } else {
      texture = scene.Texture(9, 7, pattern);
      sprite = scene.engine.Adopt(std::make_unique<Sprite>("own", texture, Rect{0, 0, 9, 7}, Vector2{0, 0}));
    }
    const struct {
      float x, y, angle, scale;
      Color tint;
    } places[] = {{3, 3, 0, 1, Color::white()}, {20, 4, 33, 1, Color::white()}, {40, 5, 0, 1.7f, Color::white()},
                  {4, 25, 0, 1, {0.5f, 1, 0.25f, 0.8f}}, {24, 26, -60, 1.3f, {1, 0.6f, 0.6f, 1}},
                  {45, 30, 90, 1, Color::white()}};
    for (const auto& p : places) {
      auto* r = scene.Place("s", texture, p.x, p.y);
      r->setSprite(sprite);
      r->transform()->setEulerAngles({0, 0, p.angle});
      r->transform()->setLocalScale({p.scale, p.scale, 1});
      r->setColor(p.tint);
    }
    return scene.Render();
  };
  EXPECT_TRUE(draw(true) == draw(false));
}

TEST(CpuRendererTest, CaptureOfAScreenCameraIsOpaqueAndScreenSized) {
  Engine engine;
  Screen::SetResolution(20, 10);
  auto* object = engine.CreateSceneObject("cam");
  auto* camera = object->AddComponent<Camera>();
  camera->setBackgroundColor({1, 0, 0, 0});  // the default kind: no alpha on a screen
  const ImageRGBA8 shot = CpuRenderer::Capture(*camera);
  ASSERT_EQ(shot.width, 20);
  ASSERT_EQ(shot.height, 10);
  EXPECT_EQ(At(shot, 3, 3), (std::array<int, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace engine
