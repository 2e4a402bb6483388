#pragma once
// Lines and positions of rich text at a wrap width. Characters are measured with
// one metrics provider; images take the size their tag gives, else the size the
// image lookup answers (a package item's size), else none. A line breaks at '\n',
// at <br/>, and where it would grow past the wrap width (TextWrapRules says where).
// The result's width and height are a label's actual size.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/text/RichText.h"
#include "platform/gui/text/GlyphMetrics.h"

namespace gui {

struct LayoutOptions {
  float wrapWidth = 0;  // 0 or less: lines end only at line breaks
  float lineSpacing = 0;
  const GlyphMetrics* metrics = nullptr;  // none: FixedGlyphMetrics::Default()
  std::function<bool(char32_t)> isWordChar;  // none: TextWrapRules::IsWordChar
  // Size of an image whose tag gives none; none: the "ui://" item's size.
  std::function<std::optional<engine::Vector2>(std::string_view src)> imageSize;
};

struct LayoutItem {
  char32_t codePoint = 0;  // 0 for an image
  int element = 0;         // index of the element it comes from
  float x = 0;
  float width = 0;
  float height = 0;
  bool image() const { return codePoint == 0; }
};

struct TextLine {
  float y = 0;         // top, from the first line's top
  float width = 0;
  float height = 0;
  float baseline = 0;  // from the line's top
  std::vector<LayoutItem> items;
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  float width = 0;
  float height = 0;

  // The line's characters as UTF-8; an image shows as U+FFFC.
  std::string LineText(size_t line) const;
};

TextLayoutResult LayoutText(std::span<const RichElement> elements, const LayoutOptions& options);
TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, const LayoutOptions& options);

}  // namespace gui
