// The UI extensions in screenshots: the stage drawn as the shots draw it shows a
// model rendered into a render image over the background it copied, a scratch card
// half rubbed by real touches (the prize under it showing through the rubbed part),
// and a holder's model at the holder's pivot, sorted, mirrored under right to left
// and gone when hidden; each against a golden picture and a few telling pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Renderer.h"
#include "platform/gui/text/StageRenderer.h"
#include "tests/ui/UiFixture.h"
#include "ui/Ex3DHolder.h"
#include "ui/ExDrawImage.h"
#include "ui/RenderImage.h"
#include "tests/support/GoldenImage.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using P = std::array<int, 4>;

constexpr int kWidth = 100, kHeight = 60;

// Shows a texture it was given, through the loader's external-load hooks.
class PictureLoader final : public gui::Loader {
 public:
  std::shared_ptr<gui::NTexture> picture;

 protected:
  void LoadExternal() override {
    if (picture)
      OnExternalLoadSuccess(picture);
    else
      OnExternalLoadFailed();
  }
};

class StageDrawTest : public uitest::UiTest {
 protected:
  StageDrawTest() {
    engine.application().info().screenWidth = kWidth;
    engine.application().info().screenHeight = kHeight;
  }
  ~StageDrawTest() override { gui::Root::inst().SetRTL(false); }

  engine::Texture2D* Texture(int w, int h, const std::function<Color(int, int)>& pixel) {
    engine::ImageRGBA8 image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.SetPixel(x, y, pixel(x, y));
    return engine.Adopt(std::make_unique<engine::Texture2D>("t", std::move(image)));
  }
  engine::Texture2D* Solid(int w, int h, Color c) {
    return Texture(w, h, [c](int, int) { return c; });
  }
  gui::Image* AddImage(engine::Texture2D* texture, engine::Rect at) {
    auto* image = Keep(std::make_unique<gui::Image>());
    image->SetTexture(std::make_shared<gui::NTexture>(texture));
    image->SetXY(at.x, at.y);
    image->SetSize(at.width, at.height);
    gui::Root::inst().AddChild(image);
    return image;
  }
  // A template object showing the texture, centred on it, placed and scaled.
  SceneObject* AddSprite(SceneObject& parent, const std::string& name, engine::Texture2D* texture,
                         engine::Vector3 position, engine::Vector3 scale, int order = 0) {
    auto child = SceneObject::CreateDetached(name);
    child->transform()->setLocalPosition(position);
    child->transform()->setLocalScale(scale);
    auto* renderer = child->AddComponent<engine::SpriteRenderer>();
    renderer->setSprite(engine.Adopt(std::make_unique<engine::Sprite>(
        name, texture, engine::Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
        Vector2{0.5f, 0.5f})));
    renderer->setSortingOrder(order);
    SceneObject* raw = child.get();
    parent.AddChild(std::move(child));
    return raw;
  }
  engine::ImageRGBA8 Shoot() {
    engine::ImageRGBA8 shot(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) shot.SetPixel(x, y, Color::black());
    gui::StageRenderer::DrawStage(shot, nullptr);
    return shot;
  }
  static P PixelAt(const engine::ImageRGBA8& image, int x, int y) {
    const uint8_t* p = image.At(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
  }
  // Compares with golden/<name>.png, pixel for pixel.
  static void ExpectMatchesPicture(const engine::ImageRGBA8& shot, const std::string& name) {
    testsupport::ExpectMatchesGoldenFile(shot, std::filesystem::path(TESSARO_TEST_DATA_DIR) / "golden" / (name + ".png"), 0);
  }
};

// The render image's camera draws the model over the copied background into its
// target; the shot shows that target in the placeholder, so the stripes run on
// through it and the model stands in its middle.
TEST_F(StageDrawTest, ARenderImageShowsItsModelOverItsBackground) {
  auto camera = SceneObject::CreateDetached("UICamera");
  auto* c = camera->AddComponent<engine::Camera>();
  c->setOrthographic(true);
  c->setOrthographicSize(0.1f);  // 20 px high: a texel a pixel
  c->setBackgroundColor(Color::clear());
  shelf.Add("ui/camera", std::move(camera));
  auto model = SceneObject::CreateDetached("hero");
  AddSprite(*model, "body", Solid(8, 8, Color{0, 1, 0, 1}), {0, 0, 0}, {1, 1, 1});
  shelf.Add("models/hero", std::move(model));

  gui::Image* behind =
      AddImage(Texture(60, 40, [](int x, int) { return x / 4 % 2 ? Color::white() : Color{0, 0, 1, 1}; }), {10, 10, 60, 40});
  // Stripes 4 px wide from stage x 10: blue, white, blue, ...
  auto* placeholder = Keep(std::make_unique<gui::Graph>());
  placeholder->SetXY(30, 20);
  placeholder->SetSize(30, 20);
  gui::Root::inst().AddChild(placeholder);
  RenderImage image(placeholder);
  image.InitCamera("ui/camera", RenderImage::ObjectCallback([](SceneObject*) {}));
  shelf.Complete();
  image.AddModelAt("models/hero", 0, RenderImage::ObjectCallback([](SceneObject*) {}));
  shelf.Complete();
  image.SetBackground(behind);
  image.Render();

  const engine::ImageRGBA8 shot = Shoot();
  EXPECT_EQ(PixelAt(shot, 45, 30), (P{0, 255, 0, 255})) << "the model in the placeholder's middle";
  EXPECT_EQ(PixelAt(shot, 40, 30), (P{255, 255, 255, 255})) << "beside it the background's stripes go on: white";
  EXPECT_EQ(PixelAt(shot, 34, 30), (P{0, 0, 255, 255})) << "blue";
  EXPECT_EQ(PixelAt(shot, 5, 30), (P{0, 0, 0, 255})) << "the stage beside the picture";
  ExpectMatchesPicture(shot, "render_image");
}

// Rubbing the left part of the card clears its cover there: the prize beneath shows
// through the rubbed part, the cover stays on the rest.
TEST_F(StageDrawTest, AHalfRubbedScratchCardShowsThePrizeThroughTheRubbedPart) {
  AddImage(Solid(4, 4, Color{0, 1, 0, 1}), {10, 10, 40, 20});  // the prize
  auto* card = Keep(std::make_unique<ExDrawImage>());
  card->SetXY(10, 10);
  card->SetSize(40, 20);
  auto loader = std::make_unique<PictureLoader>();
  loader->setName("icon");
  loader->SetSize(40, 20);
  loader->picture = std::make_shared<gui::NTexture>(Solid(40, 20, Color{0.5f, 0.5f, 0.5f, 1}));
  auto* icon = Keep(std::move(loader));
  card->AddChild(icon);
  icon->setUrl("cover");
  gui::Root::inst().AddChild(card);
  auto* brush = engine.Adopt(std::make_unique<engine::Material>("Tessaro/BrushStamp"));
  brush->SetFloat("_Radius", 0.5f);  // 10 px: the card's whole height at the stroke's row
  brush->SetColor("_Color", Color::white());
  float share = -1;
  card->InitMark(0.9f, "", ExDrawImage::ShareCallback([&](float s) { share = s; }), brush);

  const engine::ImageRGBA8 before = Shoot();
  EXPECT_EQ(PixelAt(before, 15, 20), (P{128, 128, 128, 255})) << "the cover over the prize";

  auto& stage = gui::Stage::inst();
  auto screen = [](Vector2 p) { return Vector2{p.x, kHeight - p.y}; };
  stage.HandleTouch(gui::TouchPhase::Began, 1, screen({10, 20}));
  for (float x = 12; x <= 28; x += 2) stage.HandleTouch(gui::TouchPhase::Moved, 1, screen({x, 20}));
  stage.HandleTouch(gui::TouchPhase::Ended, 1, screen({28, 20}));
  EXPECT_GT(share, 0.3f);
  EXPECT_LT(share, 0.9f);
  EXPECT_FALSE(card->isFinish());

  const engine::ImageRGBA8 shot = Shoot();
  EXPECT_EQ(PixelAt(shot, 15, 20), (P{0, 255, 0, 255})) << "rubbed: the prize shows through";
  EXPECT_EQ(PixelAt(shot, 35, 20), (P{0, 255, 0, 255})) << "rubbed to 10 px beyond the stroke's end";
  EXPECT_EQ(PixelAt(shot, 45, 20), (P{128, 128, 128, 255})) << "not rubbed: the cover";
  EXPECT_EQ(PixelAt(shot, 5, 20), (P{0, 0, 0, 255})) << "the stage beside the card";
  ExpectMatchesPicture(shot, "scratch_card");
}

// The holder's model stands at the holder's pivot (its centre), one unit a stage
// pixel: a body 20 × 10 with a roof in front by its sorting order (though first in
// scene order) and a blue chimney on its right. Under right to left the stage
// camera turns, so the shot shows it mirrored; a hidden model draws nothing.
TEST_F(StageDrawTest, AHoldersModelStandsAtThePivotAsTheUiCameraShowsIt) {
  auto original = SceneObject::CreateDetached("t:house");
  AddSprite(*original, "roof", Solid(10, 10, Color{1, 0, 0, 1}), {0, 0.05f, 0}, {2, 0.5f, 1}, 1);
  AddSprite(*original, "body", Solid(10, 10, Color{0, 1, 0, 1}), {0, 0, 0}, {2, 1, 1});
  AddSprite(*original, "chimney", Solid(2, 2, Color{0, 0, 1, 1}), {0.08f, -0.03f, 0}, {1, 1, 1}, 2);

  auto* holder = Keep(std::make_unique<Ex3DHolder>());
  holder->SetXY(20, 10);
  holder->SetSize(40, 40);
  holder->SetPivot(0.5f, 0.5f);
  auto* graph = Keep(std::make_unique<gui::Graph>());
  graph->setName("holder");
  holder->AddChild(graph);
  holder->holder = graph;
  gui::Root::inst().AddChild(holder);
  holder->LoadModel(*original, {100, 100, 100}, {0, 0, 0}, false);
  ASSERT_NE(holder->m_goWrapper, nullptr);

  const engine::ImageRGBA8 shot = Shoot();
  // The model's centre: stage (40, 30). Body x 30..49, y 25..34; roof y 23..27.
  const struct {
    int x, y;
    P pixel;
    const char* what;
  } cases[] = {
      {35, 32, {0, 255, 0, 255}, "the body"},
      {35, 26, {255, 0, 0, 255}, "the roof over the body's top, by sorting order"},
      {35, 23, {255, 0, 0, 255}, "the roof above the body"},
      {35, 21, {0, 0, 0, 255}, "above the roof"},
      {28, 30, {0, 0, 0, 255}, "left of the body"},
      {48, 33, {0, 0, 255, 255}, "the chimney on the right"},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelAt(shot, c.x, c.y), c.pixel) << c.what << " at " << c.x << "," << c.y;
  ExpectMatchesPicture(shot, "holder_model");

  gui::Root::inst().SetRTL(true);
  holder->LoadModel(*original, {100, 100, 100}, {0, 0, 0}, false);
  const engine::ImageRGBA8 mirrored = Shoot();
  for (const auto& c : cases) {
    const int x = kWidth - 1 - c.x;
    EXPECT_EQ(PixelAt(mirrored, x, c.y), c.pixel) << "mirrored: " << c.what << " at " << x << "," << c.y;
  }

  holder->ModelVisible(false);
  const engine::ImageRGBA8 hidden = Shoot();
  for (const auto& c : cases) EXPECT_EQ(PixelAt(hidden, kWidth - 1 - c.x, c.y), (P{0, 0, 0, 255})) << "hidden";
}

}  // namespace
