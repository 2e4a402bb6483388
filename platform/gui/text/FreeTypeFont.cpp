/*
 * Measures and draws text from one FreeType face, opened from a file or from bytes held in memory.
 * The face has a single current size, so the size-dependent methods call SetSize before they read
 * metrics or load a glyph, and Impl remembers the size to skip repeats. Layout asks for Advance,
 * LineHeight and Ascent; Draw then takes the finished layout and blends each glyph's coverage into
 * the image.
 */
#include "platform/gui/text/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gui {

struct FreeTypeFont::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  mutable int size = -1;  // current pixel size in 1/64 px
  std::vector<uint8_t> bytes;  // a face read from memory keeps reading them
};

namespace {

// A size of 12.5 px gives 800. The floor of 1 keeps zero or negative sizes from reaching FreeType,
// and it makes the initial size of -1 differ from every result.
int Size64(float fontSize) { return std::max(1, static_cast<int>(std::lround(fontSize * 64))); }

}  // namespace

FreeTypeFont::FreeTypeFont(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType did not start");
  if (FT_New_Face(impl_->library, file.c_str(), 0, &impl_->face) != 0) {
    // The destructor does not run when a constructor throws, so the library is released by hand.
    FT_Done_FreeType(impl_->library);
    throw std::runtime_error(fmt::format("cannot open the font {}", file.string()));
  }
  family_ = impl_->face->family_name ? impl_->face->family_name : "";
}

FreeTypeFont::FreeTypeFont(std::vector<uint8_t> bytes, const std::string& what) : impl_(std::make_unique<Impl>()) {
  // FreeType does not copy the data of a memory face, so the bytes move to their final home before
  // it gets the pointer.
  impl_->bytes = std::move(bytes);
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType did not start");
  if (impl_->bytes.empty() ||
      FT_New_Memory_Face(impl_->library, impl_->bytes.data(), static_cast<FT_Long>(impl_->bytes.size()), 0,
                         &impl_->face) != 0) {
    FT_Done_FreeType(impl_->library);
    throw std::runtime_error(fmt::format("cannot read the font {}", what));
  }
  family_ = impl_->face->family_name ? impl_->face->family_name : "";
}

FreeTypeFont::~FreeTypeFont() {
  // The face goes before its library; the bytes go last, when impl_ is destroyed after this body.
  FT_Done_Face(impl_->face);
  FT_Done_FreeType(impl_->library);
}

std::filesystem::path FreeTypeFont::DefaultFile() { return TESSARO_DEFAULT_FONT; }

void FreeTypeFont::SetSize(float fontSize) const {
  const int size = Size64(fontSize);
  if (impl_->size == size) return;
  // The zero width tells FreeType to use the height for both.
  FT_Set_Char_Size(impl_->face, 0, size, 72, 72);  // at 72 dpi one point is one pixel
  impl_->size = size;
}

float FreeTypeFont::Advance(char32_t codePoint, float fontSize) const {
  // Keyed by the rounded size, so 12 and 12.001 share the entry for 768. A failed load is stored
  // as 0.
  const auto key = std::make_pair(Size64(fontSize), codePoint);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  SetSize(fontSize);
  float advance = 0;
  // A character the font lacks advances like its missing-glyph box.
  if (FT_Load_Char(impl_->face, codePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
    advance = static_cast<float>(impl_->face->glyph->advance.x) / 64.0f;
  advances_.emplace(key, advance);
  return advance;
}

float FreeTypeFont::LineHeight(float fontSize) const {
  SetSize(fontSize);
  return static_cast<float>(impl_->face->size->metrics.height) / 64.0f;
}

float FreeTypeFont::Ascent(float fontSize) const {
  SetSize(fontSize);
  return static_cast<float>(impl_->face->size->metrics.ascender) / 64.0f;
}

bool FreeTypeFont::HasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(impl_->face, codePoint) != 0; }

void FreeTypeFont::Draw(engine::ImageRGBA8& image, const TextLayoutResult& layout,
                        std::span<const RichElement> elements, float left, float top) const {
  for (const TextLine& line : layout.lines) {
    const float baseline = top + line.y + line.baseline;
    for (const LayoutItem& item : line.items) {
      if (item.image() || item.codePoint == ' ') continue;
      const RichElement* element =
          item.element >= 0 && static_cast<size_t>(item.element) < elements.size() ? &elements[item.element] : nullptr;
      const float fontSize = element ? element->style.size : TextStyle{}.size;
      const engine::Color color = element ? element->style.color : engine::Color::white();
      SetSize(fontSize);
      if (FT_Load_Char(impl_->face, item.codePoint, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot glyph = impl_->face->glyph;
      const FT_Bitmap& bitmap = glyph->bitmap;
      if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
      const int x0 = static_cast<int>(std::lround(left + item.x)) + glyph->bitmap_left;
      // bitmap_top counts upward from the baseline: a baseline of 20.4 with a top of 9 starts at
      // row 11.
      const int y0 = static_cast<int>(std::lround(baseline)) - glyph->bitmap_top;  // from the image top
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = y0 + static_cast<int>(row);
        if (y < 0 || y >= image.height) continue;
        const int imageRow = image.height - 1 - y;
        // The cast keeps the product signed, as pitch can be negative while row is unsigned.
        const unsigned char* coverage = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = x0 + static_cast<int>(col);
          if (x < 0 || x >= image.width || coverage[col] == 0) continue;
          const float a = color.a * static_cast<float>(coverage[col]) / 255.0f;
          uint8_t* px = image.At(x, imageRow);
          const float src[3] = {color.r, color.g, color.b};
          // With coverage 51 and an opaque colour, a is 0.2: a channel of 1 over 100 becomes 51 +
          // 80 = 131. Colour components must lie in 0..1 for the result to fit a byte.
          for (int k = 0; k < 3; ++k)
            px[k] = static_cast<uint8_t>(std::lround(src[k] * 255.0f * a + static_cast<float>(px[k]) * (1 - a)));
          // An opaque pixel stays at 255, since 255a + 255(1 - a) = 255.
          px[3] = static_cast<uint8_t>(std::lround(255.0f * a + static_cast<float>(px[3]) * (1 - a)));
        }
      }
    }
  }
}

}  // namespace gui
