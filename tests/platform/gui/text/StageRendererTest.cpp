// The UI tree drawn into an image: pictures and nine-slices from an atlas, text
// with the installed font, positions, scale, alpha and visibility, against a
// small golden picture and a few pixels that say what went wrong.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/engine/assets/ImageCodec.h"
#include "platform/engine/core/Engine.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NTexture.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIComponent.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/StageRenderer.h"

namespace gui {
namespace {

constexpr uint8_t kRed[4] = {255, 0, 0, 255}, kBlue[4] = {0, 0, 255, 255}, kGreen[4] = {0, 255, 0, 255};

void Fill(engine::ImageRGBA8& image, int x0, int yTop0, int w, int h, const uint8_t* c) {
  for (int y = yTop0; y < yTop0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) std::copy(c, c + 4, image.At(x, image.height - 1 - y));
}

// A pixel counted from the top.
std::array<int, 4> PixelAt(const engine::ImageRGBA8& image, int x, int y) {
  const uint8_t* p = image.At(x, image.height - 1 - y);
  return {p[0], p[1], p[2], p[3]};
}

TEST(StageRendererTest, DrawsTheTreeWithPlacesScalesAlphaAndVisibility) {
  engine::Engine engine;
  // Atlas 32 × 16: red on the left; on the right a nine-slice source, a blue
  // 4 px frame around green.
  engine::ImageRGBA8 atlasPixels(32, 16);
  Fill(atlasPixels, 0, 0, 16, 16, kRed);
  Fill(atlasPixels, 16, 0, 16, 16, kBlue);
  Fill(atlasPixels, 20, 4, 8, 8, kGreen);
  auto* atlas = engine.Adopt(std::make_unique<engine::Texture2D>("atlas", atlasPixels));
  auto red = std::make_shared<NTexture>(atlas, engine::Rect{0, 0, 16, 16});
  auto framed = std::make_shared<NTexture>(atlas, engine::Rect{16, 0, 16, 16});

  auto& holder = *static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
  auto add = [&](std::unique_ptr<UIObject> o, float x, float y, float w, float h) {
    UIObject* raw = holder.AddChild(Stage::inst().Keep(std::move(o)));
    raw->SetXY(x, y);
    raw->SetSize(w, h);
    return raw;
  };
  auto image = [&](std::shared_ptr<NTexture> t) {
    auto i = std::make_unique<Image>();
    i->SetTexture(std::move(t));
    return i;
  };
  add(image(red), 2, 2, 16, 16);
  auto nine = image(framed);
  nine->scale9Grid = engine::Rect{4, 4, 8, 8};
  add(std::move(nine), 20, 2, 40, 20);
  UIObject* faded = add(image(red), 2, 30, 16, 16);
  faded->SetScale(0.5f, 0.5f);
  faded->alpha = 0.5f;
  add(image(red), 44, 30, 16, 16)->setVisible(false);
  auto text = std::make_unique<TextField>();
  TextFormat format;
  format.size = 12;
  format.color = engine::Color::white();
  text->setTextFormat(format);
  text->setText("Hi");
  add(std::move(text), 22, 32, 30, 14);

  engine::ImageRGBA8 shot(64, 48);
  Fill(shot, 0, 0, 64, 48, std::array<uint8_t, 4>{0, 0, 0, 255}.data());
  const FreeTypeFont font(FreeTypeFont::DefaultFile());
  StageRenderer::Draw(shot, holder.displayObject(), 64, 48, &font);

  using P = std::array<int, 4>;
  EXPECT_EQ(PixelAt(shot, 5, 5), (P{255, 0, 0, 255})) << "a picture at its place";
  EXPECT_EQ(PixelAt(shot, 1, 1), (P{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(shot, 21, 3), (P{0, 0, 255, 255})) << "nine-slice corner";
  EXPECT_EQ(PixelAt(shot, 57, 12), (P{0, 0, 255, 255})) << "the right border keeps its 4 px";
  EXPECT_EQ(PixelAt(shot, 55, 12), (P{0, 255, 0, 255})) << "the centre stretches";
  EXPECT_EQ(PixelAt(shot, 40, 19), (P{0, 0, 255, 255})) << "the bottom border keeps its 4 px";
  EXPECT_EQ(PixelAt(shot, 4, 32), (P{128, 0, 0, 255})) << "half alpha over black";
  EXPECT_EQ(PixelAt(shot, 12, 40), (P{0, 0, 0, 255})) << "half scale: 8 px wide";
  EXPECT_EQ(PixelAt(shot, 50, 36), (P{0, 0, 0, 255})) << "hidden";
  int lit = 0;
  for (int y = 32; y < 46; ++y)
    for (int x = 22; x < 52; ++x) lit += PixelAt(shot, x, y)[0] > 128;
  EXPECT_GT(lit, 10) << "the text shows";

  const std::filesystem::path golden = std::filesystem::path(TESSARO_TEST_DATA_DIR) / "data" / "stage.png";
  const auto png = engine::EncodePng(shot);
  if (std::getenv("TESSARO_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
  std::ifstream in(golden, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto expected = engine::DecodeImage(bytes);
  ASSERT_TRUE(expected) << golden;
  if (expected->pixels != shot.pixels) {
    std::ofstream("stage-actual.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    ADD_FAILURE() << "the drawing differs from " << golden << "; see stage-actual.png";
  }
}

}  // namespace
}  // namespace gui
