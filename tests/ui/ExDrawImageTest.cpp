// The scratch card driven by real touches on the stage: the share of the cover
// rubbed after each stroke, the threshold, the cover's atlas region and alpha, and
// the brush's coordinates at the edges.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/gui/SwipeGesture.h"
#include "tests/ui/UiFixture.h"
#include "ui/ExDrawImage.h"

namespace {

using engine::Rect;
using engine::Vector2;

// Shows a texture it was given, through the loader's external-load hooks.
class CoverLoader final : public gui::Loader {
 public:
  std::shared_ptr<gui::NTexture> cover;

 protected:
  void LoadExternal() override {
    if (cover)
      OnExternalLoadSuccess(cover);
    else
      OnExternalLoadFailed();
  }
};

engine::ImageRGBA8 Opaque(int w, int h, int transparentColumns = 0) {
  engine::ImageRGBA8 pixels(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels.At(x, y)[3] = x < transparentColumns ? 0 : 255;
  return pixels;
}

class ExDrawImageTest : public uitest::UiTest {
 protected:
  // A card of 4 by 4 stage pixels whose loader fills it.
  ExDrawImage* MakeCard(std::shared_ptr<gui::NTexture> cover, Vector2 size = {4, 4}) {
    auto* card = Keep(std::make_unique<ExDrawImage>());
    card->SetSize(size.x, size.y);
    auto loader = std::make_unique<CoverLoader>();
    loader->setName("icon");
    loader->SetSize(size.x, size.y);
    loader->cover = std::move(cover);
    auto* raw = Keep(std::move(loader));
    card->AddChild(raw);
    raw->setUrl("cover");
    gui::Root::inst().AddChild(card);
    return card;
  }
  std::shared_ptr<gui::NTexture> Cover(engine::ImageRGBA8 pixels, std::optional<Rect> region = {}) {
    auto* texture = engine.Adopt(std::make_unique<engine::Texture2D>("cover", std::move(pixels)));
    return region ? std::make_shared<gui::NTexture>(texture, *region) : std::make_shared<gui::NTexture>(texture);
  }
  engine::Material* Brush(float radius) {
    auto* brush = engine.Adopt(std::make_unique<engine::Material>("Tessaro/BrushStamp"));
    brush->SetFloat("_Radius", radius);
    return brush;
  }
  // One stroke on the stage: down at the first point, a move to each next one, up.
  void Stroke(std::vector<Vector2> points) {
    auto& stage = gui::Stage::inst();
    auto screen = [](Vector2 p) { return Vector2{p.x, 600 - p.y}; };
    stage.HandleTouch(gui::TouchPhase::Began, 1, screen(points.front()));
    for (size_t i = 1; i < points.size(); ++i) stage.HandleTouch(gui::TouchPhase::Moved, 1, screen(points[i]));
    stage.HandleTouch(gui::TouchPhase::Ended, 1, screen(points.back()));
  }
  ExDrawImage::ShareCallback Record() {
    return ExDrawImage::ShareCallback([this](float share) { shares.push_back(share); });
  }
  std::vector<float> shares;
};

TEST_F(ExDrawImageTest, StrokesReportTheRubbedShareUntilTheCardIsFinished) {
  ExDrawImage* card = MakeCard(Cover(Opaque(4, 4)));
  card->InitMark(0.5f, "", Record(), Brush(0.25f));
  ASSERT_NE(card->gesture, nullptr);

  // A brush of one pixel's radius at (1, 1) from the bottom left rubs the 2 by 2
  // block there: a quarter. The stroke is taken up on the card's bottom left.
  Stroke({{0, 3}, {1, 3}});
  EXPECT_EQ(card->allPic, 16);
  ASSERT_NE(card->_renderTexture, nullptr);
  EXPECT_EQ(card->_renderTexture->width(), 4);
  EXPECT_NE(card->mask(), nullptr);
  EXPECT_TRUE(card->reversedMask());
  EXPECT_EQ(shares, (std::vector<float>{0.25f}));

  // Half, exactly the threshold: reported, not finished.
  Stroke({{2, 3}, {3, 3}});
  EXPECT_EQ(shares.back(), 0.5f);
  EXPECT_FALSE(card->isFinish());

  // A wide brush rubs everything: the stroke that finishes still reports.
  card->_paintBrushMat = Brush(1.0f);
  Stroke({{1, 1}, {2, 2}});
  EXPECT_EQ(shares.back(), 1.0f);
  EXPECT_TRUE(card->isFinish());
  Stroke({{1, 1}, {2, 2}});
  EXPECT_EQ(shares.size(), 3u) << "a finished card reports nothing";
}

TEST_F(ExDrawImageTest, TheCoverRegionAndItsAlphaDecideWhatCounts) {
  struct Case {
    const char* name;
    engine::ImageRGBA8 atlas;
    std::optional<Rect> region;
    int64_t allPic;
    Vector2 maskSize;
    int left, right, top, bottom;
    float leftHalfShare;  // after rubbing the card's left half
  };
  const Case cases[] = {
      {"whole texture", Opaque(4, 4), {}, 16, {4, 4}, 0, 4, 0, 4, 0.5f},
      {"transparent left half", Opaque(4, 2, 2), {}, 4, {4, 2}, 0, 4, 0, 2, 0.0f},
      // Region x 2..6, rows 4..8 of an 8 by 8 atlas; its left two columns are clear.
      {"atlas region", Opaque(8, 8, 4), Rect{2, 4, 4, 4}, 8, {4, 4}, 2, 6, 4, 8, 0.0f},
      // Edges at 10.7 and 61.2 texels: 51 columns counted, and the mask as wide.
      {"fractional region", Opaque(100, 2), Rect{10.7f, 0, 50.5f, 2}, 102, {51, 2}, 10, 61, 0, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shares.clear();
    ExDrawImage* card = MakeCard(Cover(c.atlas, c.region));
    card->InitMark(0.99f, "", Record(), Brush(0.05f));
    Stroke({{0, 0}});
    EXPECT_EQ(card->allPic, c.allPic);
    EXPECT_EQ(card->orgTextureLeft, c.left);
    EXPECT_EQ(card->orgTextureRight, c.right);
    EXPECT_EQ(card->orgTextureTop, c.top);
    EXPECT_EQ(card->orgTextureBottom, c.bottom);
    ASSERT_NE(card->_renderTexture, nullptr);
    EXPECT_EQ(card->_renderTexture->width(), c.maskSize.x);
    EXPECT_EQ(card->_renderTexture->height(), c.maskSize.y);
    EXPECT_EQ(shares, (std::vector<float>{0.0f})) << "the mask starts clear";

    if (c.leftHalfShare >= 0) {
      for (int y = 0; y < card->_renderTexture->height(); ++y)
        for (int x = 0; x < card->_renderTexture->width() / 2; ++x) card->_renderTexture->SetPixel(x, y, {1, 0, 0, 1});
      card->OnSwipeEnd();
      EXPECT_EQ(shares.back(), c.leftHalfShare);
    }
    card->_renderTexture->Clear({1, 0, 0, 1});
    card->OnSwipeEnd();
    EXPECT_EQ(shares.back(), 1.0f) << "rubbing all of it reaches the whole";
    EXPECT_TRUE(card->isFinish());
    card->Dispose();
  }
}

TEST_F(ExDrawImageTest, ThresholdsAndCardsThatCannotFinish) {
  struct Case {
    float finishValue, finishPer;
  };
  ExDrawImage* card = MakeCard(Cover(Opaque(4, 4)));
  for (Case c : {Case{1.0f, 0.99f}, Case{0.5f, 0.5f}, Case{-0.2f, 0.0f}}) {
    card->InitMark(c.finishValue, "", {}, Brush(0.1f));
    EXPECT_EQ(card->finishPer, c.finishPer) << c.finishValue;
  }
  // Arming again keeps one gesture: a stroke reports once.
  card->InitMark(0.0f, "", Record(), Brush(0.1f));
  Stroke({{0, 0}});
  EXPECT_EQ(shares, (std::vector<float>{0.0f}));
  EXPECT_FALSE(card->isFinish()) << "share 0 is not above a threshold of 0";

  // A cover without one opaque pixel never finishes.
  shares.clear();
  ExDrawImage* clear = MakeCard(Cover(Opaque(4, 4, 4)));
  clear->InitMark(0.5f, "", Record(), Brush(1.0f));
  Stroke({{0, 3}, {2, 2}});
  EXPECT_EQ(clear->allPic, 0);
  EXPECT_EQ(shares, (std::vector<float>{0.0f}));
  EXPECT_FALSE(clear->isFinish());

  // Without a loader "icon" nothing is armed; before the loader shows a
  // texture, strokes make no mask and report 0.
  auto* bare = Keep(std::make_unique<ExDrawImage>());
  bare->InitMark(0.5f, "", Record(), Brush(1.0f));
  EXPECT_EQ(bare->gesture, nullptr);
  shares.clear();
  ExDrawImage* empty = MakeCard(nullptr);
  empty->InitMark(0.5f, "", Record(), Brush(1.0f));
  Stroke({{0, 3}, {2, 2}});
  EXPECT_EQ(empty->_renderTexture, nullptr);
  EXPECT_EQ(shares, (std::vector<float>{0.0f}));
}

TEST_F(ExDrawImageTest, TheBrushPaintsUpToTheEdgesThroughTheLoadersRectangle) {
  // A card of 8 by 8 whose loader shows the 4 by 4 cover at (2, 2), twice as large.
  auto* card = Keep(std::make_unique<ExDrawImage>());
  card->SetSize(12, 12);
  auto loader = std::make_unique<CoverLoader>();
  loader->setName("icon");
  loader->SetXY(2, 2);
  loader->SetSize(8, 8);
  loader->cover = Cover(Opaque(4, 4));
  auto* icon = Keep(std::move(loader));
  card->AddChild(icon);
  icon->setUrl("cover");
  gui::Root::inst().AddChild(card);
  engine::Material* brush = Brush(0.2f);
  card->InitMark(0.9f, "", {}, brush);
  card->InitData();

  struct Case {
    Vector2 point;
    std::optional<Vector2> uv;
  };
  const Case cases[] = {
      {{10, 10}, Vector2{1, 0}},  // bottom right corner of the picture
      {{2, 2}, Vector2{0, 1}},
      {{6, 8}, Vector2{0.5f, 0.25f}},
      {{10.5f, 10}, std::nullopt},
      {{1.5f, 5}, std::nullopt},
      {{5, 11}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    brush->SetColor("_UV", {-1, -1, 0, 0});
    card->Paint(c.point);
    const engine::Color uv = brush->GetColor("_UV");
    if (c.uv) {
      EXPECT_EQ(uv.r, c.uv->x);
      EXPECT_EQ(uv.g, c.uv->y);
    } else {
      EXPECT_EQ(uv.r, -1) << "not painted";
    }
  }
  EXPECT_GT(card->_renderTexture->GetPixel(2, 1).r, 0) << "the stamp at (0.5, 0.25) reached the mask";
  EXPECT_EQ(card->_renderTexture->GetPixel(0, 1).r, 0);
}

}  // namespace
