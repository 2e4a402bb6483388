/*
 * Turns styled text and images into positioned lines. LayoutText walks the elements once and hands
 * each character or image, already measured, to a LineBuilder, which keeps the open line in
 * items_, ascents_ and width_ and moves it into the result when a newline, an overflow or the end
 * closes it. Finish comes last and only once, because it closes the open line and gives the result
 * away. Items name their element by index, so a reader of the result needs the same element list.
 */
#include "platform/gui/text/TextLayout.h"

#include <algorithm>

#include "platform/gui/UIPackage.h"
#include "platform/gui/text/TextWrapRules.h"
#include "platform/gui/text/Utf.h"

namespace gui {

const FixedGlyphMetrics& FixedGlyphMetrics::Default() {
  static const FixedGlyphMetrics metrics;
  return metrics;
}

namespace {

// The ideographic space U+3000 starts a word run as an ASCII space does; the no-break space U+00A0
// does not.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Holds references to the options and the metrics, so both must outlive it. items_ and ascents_
// run in parallel: what changes one must change the other.
class LineBuilder {
 public:
  LineBuilder(const LayoutOptions& options, const GlyphMetrics& metrics)
      : options_(options), metrics_(metrics) {}

  void Add(LayoutItem item, float ascent) {
    const bool word = !item.image() && (options_.isWordChar ? options_.isWordChar(item.codePoint)
                                                             : TextWrapRules::IsWordChar(item.codePoint));
    // A word run counts for wrapping only when white space before it on this line
    // started it; a run at the line start (or after other marks) may be broken.
    if (!word)
      wordStart_ = -1;
    else if (!items_.empty() && prevSpace_)
      wordStart_ = static_cast<int>(items_.size());
    else if (!prevWord_)
      wordStart_ = -1;

    // The first item of a line is placed whatever its width, so one wider than the wrap width
    // leaves no empty line before it. The 0.001 absorbs rounding in the summed widths, so text
    // that just fits stays on its line.
    if (options_.wrapWidth > 0 && !items_.empty() && width_ + item.width > options_.wrapWidth + 0.001f) {
      std::vector<std::pair<LayoutItem, float>> carried;
      // With characters 10 wide and a wrap width of 45, the d of "ab cd" would end at 50.
      // wordStart_ is 3, so c is carried and the next line reads "cd". Without a run start nothing
      // is carried and only the new item moves down.
      if (word && wordStart_ >= 0) {
        for (size_t k = static_cast<size_t>(wordStart_); k < items_.size(); ++k)
          carried.emplace_back(items_[k], ascents_[k]);
        items_.resize(static_cast<size_t>(wordStart_));
        ascents_.resize(static_cast<size_t>(wordStart_));
      }
      EndLine();
      for (auto& [moved, movedAscent] : carried) Place(moved, movedAscent);
      // The run now begins its line, so a word longer than a whole line moves down once and is
      // then broken character by character.
      wordStart_ = -1;
    }
    Place(item, ascent);
    prevSpace_ = !item.image() && IsSpace(item.codePoint);
    prevWord_ = word;
  }

  void Break(float fontSize) {
    emptyHeight_ = metrics_.LineHeight(fontSize);
    emptyAscent_ = metrics_.Ascent(fontSize);
    EndLine();
    prevSpace_ = prevWord_ = false;
    wordStart_ = -1;
  }

  TextLayoutResult Finish(float fontSize) {
    emptyHeight_ = metrics_.LineHeight(fontSize);
    emptyAscent_ = metrics_.Ascent(fontSize);
    EndLine();  // the open line: text after the last break, or an empty line
    // EndLine adds the spacing after every line, so the last line's share is taken off again.
    if (!result_.lines.empty()) result_.height = y_ - options_.lineSpacing;
    return std::move(result_);
  }

  void SetEmptyLineSize(float fontSize) {
    emptyHeight_ = metrics_.LineHeight(fontSize);
    emptyAscent_ = metrics_.Ascent(fontSize);
  }

 private:
  void Place(LayoutItem item, float ascent) {
    item.x = width_;
    width_ += item.width;
    items_.push_back(item);
    ascents_.push_back(ascent);
  }

  void EndLine() {
    TextLine line;
    line.y = y_;
    line.width = width_;
    line.height = items_.empty() ? emptyHeight_ : 0;
    line.baseline = items_.empty() ? emptyAscent_ : 0;
    for (size_t k = 0; k < items_.size(); ++k) line.baseline = std::max(line.baseline, ascents_[k]);
    // Images sit on the baseline; a line is as high as its tallest part below the
    // top plus what hangs below the baseline.
    float below = items_.empty() ? emptyHeight_ - emptyAscent_ : 0;
    // Text with ascent 8 and height 10 beside an image 20 high gives a baseline of 20, 2 below it
    // and a line height of 22.
    for (size_t k = 0; k < items_.size(); ++k) below = std::max(below, items_[k].height - ascents_[k]);
    if (!items_.empty()) line.height = line.baseline + below;
    line.items = std::move(items_);
    result_.width = std::max(result_.width, line.width);
    y_ += line.height + options_.lineSpacing;
    result_.lines.push_back(std::move(line));
    // A moved-from vector has no guaranteed content, so it is cleared before the next line fills
    // it.
    items_.clear();
    ascents_.clear();
    width_ = 0;
  }

  const LayoutOptions& options_;
  const GlyphMetrics& metrics_;
  TextLayoutResult result_;
  std::vector<LayoutItem> items_;
  std::vector<float> ascents_;
  float width_ = 0;
  float y_ = 0;
  float emptyHeight_ = 0;
  float emptyAscent_ = 0;
  int wordStart_ = -1;
  bool prevSpace_ = false;
  bool prevWord_ = false;
};

std::optional<engine::Vector2> ItemSize(std::string_view src) {
  if (const PackageItem* item = UIPackage::GetItemByURL(src))
    return engine::Vector2{static_cast<float>(item->width), static_cast<float>(item->height)};
  return std::nullopt;
}

}  // namespace

TextLayoutResult LayoutText(std::span<const RichElement> elements, const LayoutOptions& options) {
  const GlyphMetrics& metrics = options.metrics ? *options.metrics : FixedGlyphMetrics::Default();
  LineBuilder builder(options, metrics);
  // Without elements the result is still one empty line, with the height of the default style's
  // size.
  float lastSize = elements.empty() ? TextStyle{}.size : elements.front().style.size;
  for (size_t e = 0; e < elements.size(); ++e) {
    const RichElement& element = elements[e];
    const int index = static_cast<int>(e);
    lastSize = element.style.size;
    switch (element.kind) {
      case RichElement::Kind::LineBreak:
        builder.Break(element.style.size);
        break;
      case RichElement::Kind::Image: {
        engine::Vector2 size{static_cast<float>(element.width), static_cast<float>(element.height)};
        // Each side is filled in by itself and no ratio is kept: a tag of 40 × 0 with a found size
        // of 100 × 50 gives 40 × 50.
        if (element.width <= 0 || element.height <= 0) {
          auto found = options.imageSize ? options.imageSize(element.src) : ItemSize(element.src);
          if (found) {
            if (element.width <= 0) size.x = found->x;
            if (element.height <= 0) size.y = found->y;
          }
        }
        // Code point 0 marks the image, and an ascent equal to its height stands it wholly above
        // the baseline.
        builder.Add({0, index, 0, size.x, size.y}, size.y);
        break;
      }
      case RichElement::Kind::Text:
        builder.SetEmptyLineSize(element.style.size);
        for (char32_t c : Utf8CodePoints(element.text)) {
          // Dropped so that "\r\n" gives one line break.
          if (c == '\r') continue;
          if (c == '\n') {
            builder.Break(element.style.size);
            continue;
          }
          builder.Add({c, index, 0, metrics.Advance(c, element.style.size), metrics.LineHeight(element.style.size)},
                      metrics.Ascent(element.style.size));
        }
        break;
    }
  }
  return builder.Finish(lastSize);
}

TextLayoutResult LayoutText(std::string_view text, const TextStyle& style, const LayoutOptions& options) {
  const RichElement element{RichElement::Kind::Text, std::string(text), style, {}, 0, 0};
  return LayoutText(std::span<const RichElement>(&element, 1), options);
}

std::string TextLayoutResult::LineText(size_t line) const {
  std::string out;
  for (const LayoutItem& item : lines.at(line).items) AppendUtf8(out, item.image() ? char32_t{0xFFFC} : item.codePoint);
  return out;
}

}  // namespace gui
