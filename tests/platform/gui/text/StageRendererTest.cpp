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
#include "platform/engine/render/RenderTexture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/NTexture.h"
#include "platform/gui/Stage.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/Window.h"
#include "platform/gui/UIComponent.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/StageRenderer.h"
#include "tests/support/GoldenImage.h"

namespace gui {
namespace {

// Bytes in the order red, green, blue, alpha, as the pixel checks below read them.
constexpr uint8_t kRed[4] = {255, 0, 0, 255}, kBlue[4] = {0, 0, 255, 255}, kGreen[4] = {0, 255, 0, 255};

// Paints a rectangle whose top row is counted from the top, while image rows are stored from the
// bottom: in a 16-row image yTop0 = 4 starts at stored row 11. The rectangle isn't clipped here,
// so callers keep it inside the image, and c must point at four bytes.
void Fill(engine::ImageRGBA8& image, int x0, int yTop0, int w, int h, const uint8_t* c) {
  for (int y = yTop0; y < yTop0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) std::copy(c, c + 4, image.At(x, image.height - 1 - y));
}

// A pixel counted from the top.
std::array<int, 4> PixelAt(const engine::ImageRGBA8& image, int x, int y) {
  // The same flip as in Fill, so a position painted there is read back here under the same x and
  // y.
  const uint8_t* p = image.At(x, image.height - 1 - y);
  return {p[0], p[1], p[2], p[3]};
}

// Compares with data/<name>.png, pixel for pixel.
void ExpectMatchesPicture(const engine::ImageRGBA8& shot, const std::string& name) {
  testsupport::ExpectMatchesGoldenFile(shot, std::filesystem::path(TESSARO_TEST_DATA_DIR) / "data" / (name + ".png"), 0);
}

// Builds a small tree under a holder component, draws it over opaque black, and probes pixels
// whose values follow from each object's rectangle. The named probes tell which feature broke; the
// golden picture at the end covers everything between them.
TEST(StageRendererTest, DrawsTheTreeWithPlacesScalesAlphaAndVisibility) {
  engine::Engine engine;
  // Atlas 32 × 16: red on the left; on the right a nine-slice source, a blue
  // 4 px frame around green.
  engine::ImageRGBA8 atlasPixels(32, 16);
  Fill(atlasPixels, 0, 0, 16, 16, kRed);
  Fill(atlasPixels, 16, 0, 16, 16, kBlue);
  // Painted after the blue square and over its middle, which leaves the 4 px frame; in the other
  // order the blue would cover the green.
  Fill(atlasPixels, 20, 4, 8, 8, kGreen);
  auto* atlas = engine.Adopt(std::make_unique<engine::Texture2D>("atlas", atlasPixels));
  auto red = std::make_shared<NTexture>(atlas, engine::Rect{0, 0, 16, 16});
  auto framed = std::make_shared<NTexture>(atlas, engine::Rect{16, 0, 16, 16});

  auto& holder = *static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
  // The stage takes ownership first, then the holder gets the object as a child. The raw pointer
  // returned lets a test change scale, alpha or visibility after placing.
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
  // The grid is x, y, width, height inside the 16 px source: 4 + 8 leaves 4 px at the far edges
  // too, so all four borders are equally wide.
  nine->scale9Grid = engine::Rect{4, 4, 8, 8};
  // Covers x 20..59 and y 2..21. With borders of 4 px the right one is x 56..59 and the bottom one
  // y 18..21, which is why the probes at x 55 and 57 differ.
  add(std::move(nine), 20, 2, 40, 20);
  UIObject* faded = add(image(red), 2, 30, 16, 16);
  // Scaling keeps the top left corner in place: 16 px at half scale cover x 2..9 and y 30..37, so
  // the probe at 12,40 sees the background.
  faded->SetScale(0.5f, 0.5f);
  faded->alpha = 0.5f;
  // Would cover x 44..59 and y 30..45 if it were drawn; the probe at 50,36 lies inside.
  add(image(red), 44, 30, 16, 16)->setVisible(false);
  auto text = std::make_unique<TextField>();
  TextFormat format;
  format.size = 12;
  format.color = engine::Color::white();
  text->setTextFormat(format);
  text->setText("Hi");
  add(std::move(text), 22, 32, 30, 14);

  engine::ImageRGBA8 shot(64, 48);
  // The background is opaque, so blending results are predictable: red at alpha 0.5 gives 127.5,
  // stored as 128. The temporary array lives until the call returns, so its data pointer stays
  // valid.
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
  // Scans the text's box, 30 by 14 at 22,32. The faded picture ends at x 9, so it can't add to the
  // count.
  for (int y = 32; y < 46; ++y)
    for (int x = 22; x < 52; ++x) lit += PixelAt(shot, x, y)[0] > 128;
  EXPECT_GT(lit, 10) << "the text shows";

  ExpectMatchesPicture(shot, "stage");
}

// Render targets show what they hold: a graph's picture node without blending
// replaces what is below (its clear pixels too), an image on a target blends. A
// mask image on a target (the left half painted) shapes a component's children,
// reversed or not, and is not drawn itself; a reversed mask inside a masked
// component shows only what both let through.
TEST(StageRendererTest, RenderTargetsShowWhatTheyHoldAndMasksShapeTheirComponents) {
  engine::Engine engine;
  using P = std::array<int, 4>;
  // Makes a target that is clear except for its leftmost paintedColumns columns. Whole columns are
  // painted, so the result doesn't depend on which way the rows run. The engine owns the target;
  // the pointer is only borrowed.
  auto target = [&](int w, int h, int paintedColumns, engine::Color paint) {
    auto* rt = engine.Adopt(std::make_unique<engine::RenderTexture>(w, h, 24));
    rt->Clear(engine::Color::clear());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < paintedColumns; ++x) rt->SetPixel(x, y, paint);
    return rt;
  };
  // Four by four pixels of one colour, stretched to whatever size the image using it has.
  auto solid = [&](const uint8_t* colour) {
    engine::ImageRGBA8 pixels(4, 4);
    Fill(pixels, 0, 0, 4, 4, colour);
    return engine.Adopt(std::make_unique<engine::Texture2D>("solid", pixels));
  };
  engine::Texture2D* blue = solid(kBlue);
  engine::Texture2D* green = solid(kGreen);

  auto& holder = *static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
  // Keep's result is cast back to the concrete type that was passed in, so callers can use the
  // members of Image, Graph or TextField without a cast of their own.
  auto keep = [](auto object) { return static_cast<decltype(object.get())>(Stage::inst().Keep(std::move(object))); };
  auto image = [&](UIComponent& parent, std::shared_ptr<NTexture> texture, float x, float y, float w, float h) {
    auto* i = keep(std::make_unique<Image>());
    i->SetTexture(std::move(texture));
    parent.AddChild(i);
    i->SetXY(x, y);
    i->SetSize(w, h);
    return i;
  };
  // A render target drawn half green, half clear: replacing, then blending.
  auto* graph = keep(std::make_unique<Graph>());
  holder.AddChild(graph);
  graph->SetXY(2, 2);
  auto node = std::make_unique<ImageNode>();
  node->size = {12, 8};
  node->SetTexture(std::make_shared<NTexture>(target(12, 8, 6, engine::Color{0, 1, 0, 1})));
  // With blending off the clear half is written over the red background, and the shot shows opaque
  // black there; the image added next holds an equal target but blends, so red remains.
  node->blendMode = BlendMode::None;
  // The graph takes the node over, so everything on it is set before this move.
  graph->SetNativeObject(std::move(node));
  image(holder, std::make_shared<NTexture>(target(12, 8, 6, engine::Color{0, 1, 0, 1})), 2, 12, 12, 8);
  // Squares under masks whose left half is painted white.
  auto masked = [&](UIComponent& parent, float x, float y, bool reversed, engine::Texture2D* colour) {
    auto* card = keep(std::make_unique<UIComponent>());
    parent.AddChild(card);
    card->SetXY(x, y);
    card->SetSize(16, 16);
    image(*card, std::make_shared<NTexture>(colour), 0, 0, 16, 16);
    card->SetMask(image(*card, std::make_shared<NTexture>(target(16, 16, 8, engine::Color::white())), 0, 0, 16, 16),
                  reversed);
    return card;
  };
  // The card spans x 20..35 and its paint x 20..27, so blue is left at 28..35; the probes at 22
  // and 32 fall on either side.
  masked(holder, 20, 2, true, blue);
  masked(holder, 40, 2, false, blue);
  // Blue shown at x 20..27; inside it green at 16..31, its own reversed mask
  // showing 24..31: green only at 24..27.
  UIComponent* outer = masked(holder, 20, 20, false, blue);
  // Added to the outer card after its own picture, so green is drawn above blue where both are
  // visible.
  masked(*outer, -4, 0, true, green);

  // White text across a reversed mask: only its glyphs beside the paint show.
  UIComponent* labelled = masked(holder, 40, 20, true, blue);
  auto* text = keep(std::make_unique<TextField>());
  TextFormat format;
  format.size = 14;
  format.color = engine::Color::white();
  text->setTextFormat(format);
  text->setText("MMMM");
  // Index 1 puts the text between the blue picture and the mask image: above the picture, and
  // still among the children that the mask shapes.
  labelled->AddChildAt(text, 1);
  text->SetSize(16, 16);

  engine::ImageRGBA8 shot(64, 40);
  // Red shows wherever a mask hides something, and unlike black it can't be confused with the
  // clear pixels copied by the unblended node.
  Fill(shot, 0, 0, 64, 40, kRed);
  const FreeTypeFont font(FreeTypeFont::DefaultFile());
  StageRenderer::Draw(shot, holder.displayObject(), 64, 40, &font);
  int inkHidden = 0, inkShown = 0;
  for (int y = 20; y < 36; ++y)
    for (int x = 40; x < 56; ++x)
      if (PixelAt(shot, x, y)[1] > 100) ++(x < 48 ? inkHidden : inkShown);
  EXPECT_EQ(inkHidden, 0) << "no glyph under the paint";
  // Needed beside the zero above, which would also hold if the text weren't drawn at all.
  EXPECT_GT(inkShown, 5) << "glyphs beside it";

  const struct {
    int x, y;
    P pixel;
    const char* what;
  } cases[] = {
      {4, 5, {0, 255, 0, 255}, "the target's painted half"},
      {11, 5, {0, 0, 0, 255}, "its clear half replaces the red below"},
      {4, 15, {0, 255, 0, 255}, "an image on a target"},
      {11, 15, {255, 0, 0, 255}, "blends: red through the clear half"},
      {22, 8, {255, 0, 0, 255}, "reversed: hidden under the painted half, the white mask not drawn"},
      {32, 8, {0, 0, 255, 255}, "reversed: shown beside it"},
      {42, 8, {0, 0, 255, 255}, "a plain mask shows under the paint"},
      {52, 8, {255, 0, 0, 255}, "and hides beside it"},
      {17, 25, {255, 0, 0, 255}, "nested: both masks hide"},
      {22, 25, {0, 0, 255, 255}, "nested: the outer square, the inner one hidden by its own mask"},
      {25, 25, {0, 255, 0, 255}, "nested: the inner square where both masks show"},
      {29, 25, {255, 0, 0, 255}, "nested: the outer mask hides what the inner one shows"},
  };
  for (const auto& c : cases) EXPECT_EQ(PixelAt(shot, c.x, c.y), c.pixel) << c.what << " at " << c.x << "," << c.y;
  ExpectMatchesPicture(shot, "stage_targets_masks");
}

// The columns of the rows y0..y1 where a pixel is brighter than black, as [min, max].
std::pair<int, int> LitColumns(const engine::ImageRGBA8& image, int y0, int y1) {
  // Both columns returned are inclusive, while row y1 itself isn't scanned. Without a lit pixel
  // the result is {width, -1}, so the left value exceeds the right. Only red and green are tested:
  // blue pixels don't count as lit.
  int lo = image.width, hi = -1;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < image.width; ++x)
      if (PixelAt(image, x, y)[0] > 100 || PixelAt(image, x, y)[1] > 100) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

TEST(StageRendererTest, InlinePicturesShowAndMirroredTextStaysUprightInItsBox) {
  engine::Engine engine;
  // Packages are shared by the whole process, so any left by an earlier test are dropped before
  // this one is added and again at the end.
  UIPackage::RemoveAllPackages();
  engine::ImageRGBA8 atlasPixels(16, 16);
  Fill(atlasPixels, 0, 0, 16, 16, kRed);
  auto* atlas = engine.Adopt(std::make_unique<engine::Texture2D>("atlas0", atlasPixels));
  // The loader answers each request with the one atlas texture. The item takes the full 16 px
  // square of the atlas but declares a size of 12 by 12, and the checks expect the declared size.
  UIPackage::AddPackage(R"({ "id": "em01", "name": "emoji", "items": [
      { "id": "a0", "name": "atlas0", "type": "atlas", "file": "atlas0" },
      { "id": "e0", "name": "1f600", "type": "image", "width": 12, "height": 12, "atlas": "a0", "rect": [0, 0, 16, 16] } ] })",
                        [&](std::string_view, PackageItemType) -> engine::Object* { return atlas; });
  TextFormat format;
  format.size = 12;
  format.color = engine::Color::white();
  auto& holder = *static_cast<UIComponent*>(Stage::inst().Keep(std::make_unique<UIComponent>()));
  auto& rich = *static_cast<RichTextField*>(holder.AddChild(Stage::inst().Keep(std::make_unique<RichTextField>())));
  rich.setTextFormat(format);
  rich.SetXY(10, 4);
  rich.SetSize(80, 16);
  // The address is the package id "em01" followed by the item id "e0". No width or height is
  // given, so the item's own size applies.
  rich.setText("<img src='ui://em01e0'/>");
  auto& note = *static_cast<TextField*>(holder.AddChild(Stage::inst().Keep(std::make_unique<TextField>())));
  note.setTextFormat(format);
  note.SetXY(10, 30);
  note.SetSize(80, 16);
  note.setText("Hi");
  // The direction is switched before the two calls on the note, as both depend on it: the same
  // Left alignment is shown on the left under a left-to-right root.
  Root::inst().SetRTL(true);
  note.UpdateRTL();  // mirrored back: scale x -1 at the right edge of its box
  note.setAlign(AlignType::Left);  // shown right-aligned

  engine::ImageRGBA8 shot(100, 50);
  Fill(shot, 0, 0, 100, 50, std::array<uint8_t, 4>{0, 0, 0, 255}.data());
  const FreeTypeFont font(FreeTypeFont::DefaultFile());
  StageRenderer::Draw(shot, holder.displayObject(), 100, 50, &font);
  // Root is a singleton, so the direction is put back as soon as the picture is taken; otherwise
  // later tests would run right to left.
  Root::inst().SetRTL(false);
  UIPackage::RemoveAllPackages();

  const auto [pictureLeft, pictureRight] = LitColumns(shot, 4, 20);
  EXPECT_EQ(pictureLeft, 10) << "the emoji picture starts at the field's left";
  // Starting at x 10, 12 columns end at 21.
  EXPECT_EQ(pictureRight, 21) << "12 px wide, the item's size";
  EXPECT_EQ(PixelAt(shot, 15, 12), (std::array<int, 4>{255, 0, 0, 255}));
  const auto [textLeft, textRight] = LitColumns(shot, 30, 46);
  EXPECT_GE(textLeft, 60) << "the mirrored note's text sits at the right of its box";
  EXPECT_LE(textRight, 90) << "and not beyond the box's right edge";
}

// Screenshots show the stage as the turned stage camera does: under a right-to-left
// root the pictures stand mirrored, and a label mirrored back reads the right way
// at the mirrored place of its box, on the side its shown alignment gives.
TEST(StageRendererTest, TheStageIsDrawnThroughTheMirroredCamera) {
  engine::Engine engine;
  // DrawStage is given no size, unlike Draw, so the screen is made as large as the image the stage
  // is drawn into.
  engine.application().info().screenWidth = 100;
  engine.application().info().screenHeight = 50;
  engine::ImageRGBA8 atlasPixels(16, 16);
  // Two different halves make mirroring visible; a picture of one colour would only show that it
  // moved.
  Fill(atlasPixels, 0, 0, 8, 16, kRed);
  Fill(atlasPixels, 8, 0, 8, 16, kBlue);
  auto* atlas = engine.Adopt(std::make_unique<engine::Texture2D>("atlas", atlasPixels));
  Root& root = Root::inst();
  auto& picture = *static_cast<Image*>(root.AddChild(Stage::inst().Keep(std::make_unique<Image>())));
  picture.SetTexture(std::make_shared<NTexture>(atlas, engine::Rect{0, 0, 16, 16}));
  picture.SetXY(2, 2);
  picture.SetSize(16, 16);
  TextFormat format;
  format.size = 12;
  format.color = engine::Color::white();
  auto& label = *static_cast<TextField*>(root.AddChild(Stage::inst().Keep(std::make_unique<TextField>())));
  label.setTextFormat(format);
  label.SetXY(0, 30);
  label.SetSize(40, 16);
  label.setText("Hi");
  const FreeTypeFont font(FreeTypeFont::DefaultFile());
  // Each call starts from a fresh black image, so the two shots differ only by what changed on the
  // stage between them.
  auto shoot = [&] {
    engine::ImageRGBA8 shot(100, 50);
    Fill(shot, 0, 0, 100, 50, std::array<uint8_t, 4>{0, 0, 0, 255}.data());
    StageRenderer::DrawStage(shot, &font);
    return shot;
  };
  using P = std::array<int, 4>;

  const engine::ImageRGBA8 plain = shoot();
  // The picture covers x 2..17: red at 2..9, blue at 10..17.
  EXPECT_EQ(PixelAt(plain, 4, 10), (P{255, 0, 0, 255})) << "red on the picture's left";
  EXPECT_EQ(PixelAt(plain, 14, 10), (P{0, 0, 255, 255}));
  const auto [plainLeft, plainRight] = LitColumns(plain, 30, 46);
  EXPECT_GE(plainLeft, 0);
  EXPECT_LT(plainRight, 20) << "left-aligned in 0..40";

  root.SetRTL(true);
  label.UpdateRTL();
  label.setAlign(AlignType::Left);  // set under right to left: shown right-aligned
  const engine::ImageRGBA8 mirrored = shoot();
  // In a 100 px wide image column x moves to 99 - x: red 2..9 lands on 90..97 and blue 10..17 on
  // 82..89, so 95 and 85 mirror the earlier probes at 4 and 14.
  EXPECT_EQ(PixelAt(mirrored, 95, 10), (P{255, 0, 0, 255})) << "the picture mirrored: red on the right";
  EXPECT_EQ(PixelAt(mirrored, 85, 10), (P{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(mirrored, 4, 10), (P{0, 0, 0, 255}));
  const auto [textLeft, textRight] = LitColumns(mirrored, 30, 46);
  EXPECT_GE(textLeft, 80) << "the label's box is 60..100 on screen, its text shown right-aligned";
  EXPECT_LE(textRight, 99);
  const int width = textRight - textLeft;
  // Both widths leave out the same + 1, so they compare directly. This also catches text missing
  // from the mirrored shot alone: {100, -1} passes the two bounds above but gives a width of -101.
  EXPECT_NEAR(width, plainRight - plainLeft, 1) << "the same glyphs, upright";
  root.SetRTL(false);
}

}  // namespace
}  // namespace gui
