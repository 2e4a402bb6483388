#pragma once
// A font file read with FreeType: glyph advances for layout (the same metrics the
// text is drawn with, so a real run wraps by real widths) and glyph drawing into
// CPU pixels for screenshots. Advances are cached per size and character.
// Main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/assets/Image.h"
#include "platform/gui/text/TextLayout.h"
#include "platform/gui/text/GlyphMetrics.h"

namespace gui {

class FreeTypeFont final : public GlyphMetrics {
 public:
  // Throws std::runtime_error naming the file when FreeType cannot open it.
  explicit FreeTypeFont(const std::filesystem::path& file);
  // A font file's bytes (a font item of a UI package); what names it in errors.
  FreeTypeFont(std::vector<uint8_t> bytes, const std::string& what);
  ~FreeTypeFont() override;
  FreeTypeFont(const FreeTypeFont&) = delete;
  FreeTypeFont& operator=(const FreeTypeFont&) = delete;

  // The font the install step provides (DejaVu Sans).
  static std::filesystem::path DefaultFile();

  float Advance(char32_t codePoint, float fontSize) const override;
  float LineHeight(float fontSize) const override;
  float Ascent(float fontSize) const override;
  bool HasGlyph(char32_t codePoint) const;
  const std::string& familyName() const { return family_; }

  // Draws laid-out text with its top left at (left, top) in image pixels counted
  // from the image's top (the image's rows are bottom first), blending each glyph
  // in its element's colour. Images in the layout are left to the caller.
  void Draw(engine::ImageRGBA8& image, const TextLayoutResult& layout, std::span<const RichElement> elements,
            float left, float top) const;

 private:
  struct Impl;
  void SetSize(float fontSize) const;

  std::unique_ptr<Impl> impl_;
  std::string family_;
  mutable std::map<std::pair<int, char32_t>, float> advances_;  // (size in 1/64 px, character)
};

}  // namespace gui
