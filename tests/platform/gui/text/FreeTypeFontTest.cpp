/*
 * Checks FreeTypeFont against the installed default font: its measurements, the line breaks
 * LayoutText makes with them, and the pixels Draw puts into an image. Layout reads the font
 * through LayoutOptions::metrics, and Draw then takes the finished layout together with the
 * elements it was built from. Expected values are ratios and tolerances, except where cached or
 * laid-out numbers must agree exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/assets/Image.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/TextLayout.h"

namespace gui {
namespace {

class FreeTypeFontTest : public testing::Test {
 protected:
  FreeTypeFont font{FreeTypeFont::DefaultFile()};
};

TEST_F(FreeTypeFontTest, ReadsTheInstalledFontsAdvances) {
  EXPECT_EQ(font.familyName(), "DejaVu Sans");
  const float i = font.Advance('i', 20);
  const float w = font.Advance('W', 20);
  EXPECT_GT(i, 3);
  EXPECT_GT(w, 2 * i);
  EXPECT_NEAR(font.Advance('W', 40), 2 * w, 1.0f);
  EXPECT_FLOAT_EQ(font.Advance('W', 20), w);  // from the cache, same answer
  EXPECT_GT(font.LineHeight(20), 20);
  EXPECT_GT(font.Ascent(20), 10);
  EXPECT_LT(font.Ascent(20), font.LineHeight(20));
  for (char32_t c : {U'Ж', U'Ω', U'ש', U'ب', U'ç'}) EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
}

TEST_F(FreeTypeFontTest, ARealRunWrapsByRealWidths) {
  LayoutOptions options;
  options.metrics = &font;
  options.wrapWidth = 100;
  TextStyle style;
  style.size = 20;
  // Same number of characters; narrow ones fit where wide ones wrap.
  EXPECT_EQ(LayoutText("iiii iiii", style, options).lines.size(), 1u);
  const auto wide = LayoutText("WWWW WWWW", style, options);
  ASSERT_EQ(wide.lines.size(), 2u);
  EXPECT_EQ(wide.LineText(1), "WWWW");
  // The second 'W' of a line starts exactly one advance after the first, so layout adds nothing
  // between the two glyphs.
  EXPECT_FLOAT_EQ(wide.lines[1].items[1].x, font.Advance('W', 20));
}

TEST_F(FreeTypeFontTest, DrawsGlyphsInTheirColourWhereLayoutPutsThem) {
  engine::ImageRGBA8 image(80, 40);
  TextStyle red;
  red.size = 20;
  red.color = engine::Color{1, 0, 0, 1};
  const std::vector<RichElement> elements = {{RichElement::Kind::Text, "H", red, {}, 0, 0}};
  LayoutOptions options;
  options.metrics = &font;
  const auto layout = LayoutText(elements, options);
  font.Draw(image, layout, elements, 10, 5);
  // The bounds start inverted, so the first inked pixel sets all four; inkRight still being -1
  // afterwards means that nothing was drawn.
  int inkLeft = 80, inkRight = -1, inkTop = 40, inkBottom = -1;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 80; ++x) {
      const uint8_t* px = image.At(x, 39 - y);  // y from the top
      if (px[3] == 0) continue;
      EXPECT_EQ(px[1], 0);
      EXPECT_EQ(px[2], 0);
      // Partly covered edge pixels may hold another red value, so full red is required only where
      // alpha is 255.
      if (px[3] == 255) {
        EXPECT_EQ(px[0], 255);
      }
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    }
  }
  ASSERT_GE(inkRight, 0) << "nothing drawn";
  // An 'H' stands on the baseline, starts just right of the pen and is cap-high.
  const float baseline = 5 + layout.lines[0].baseline;
  EXPECT_NEAR(inkBottom, baseline - 1, 1.0);
  EXPECT_GE(inkLeft, 10);
  EXPECT_LE(inkLeft, 14);
  EXPECT_LT(inkRight, 10 + font.Advance('H', 20));
  // 0.73 em at size 20 is 14.6 px; the + 1 turns inclusive first and last rows into a height.
  EXPECT_NEAR(inkBottom - inkTop + 1, 14.6, 1.5);  // DejaVu caps are 0.73 em
}

TEST(FreeTypeFontOpenTest, AMissingFileIsAClearError) {
  try {
    FreeTypeFont font("/nonexistent/font.ttf");
    FAIL() << "opened a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
  }
}

}  // namespace
}  // namespace gui
