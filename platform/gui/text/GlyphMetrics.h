#pragma once
// What text layout asks of a font: the advance of a character and the height of a
// line at a size, in pixels. Layout tests use the fixed-advance provider, so every
// position is exact; a real run measures with the font it draws with
// (FreeTypeFont).

namespace gui {

class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  virtual float Advance(char32_t codePoint, float fontSize) const = 0;
  virtual float LineHeight(float fontSize) const = 0;
  // Distance from a line's top to its baseline.
  virtual float Ascent(float fontSize) const = 0;
};

// Every character advances by the same width whatever the size; lines are
// lineHeight high with the baseline at ascent.
class FixedGlyphMetrics final : public GlyphMetrics {
 public:
  explicit FixedGlyphMetrics(float advance = 10, float lineHeight = 14, float ascent = 11)
      : advance_(advance), lineHeight_(lineHeight), ascent_(ascent) {}

  float Advance(char32_t, float) const override { return advance_; }
  float LineHeight(float) const override { return lineHeight_; }
  float Ascent(float) const override { return ascent_; }

  // The provider text uses when nothing else was installed (10 px per character).
  static const FixedGlyphMetrics& Default();

 private:
  float advance_;
  float lineHeight_;
  float ascent_;
};

}  // namespace gui
