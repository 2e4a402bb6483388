#pragma once
// Where text gets its sizes: the advance of each character and the height of a line
// for a font and size. The toolkit asks the current provider; by default every
// character advances a fixed number of pixels, so layouts are exact and the same
// on every machine.

#include <memory>
#include <string_view>

namespace gui {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual float Advance(char32_t codePoint, std::string_view font, int size) const = 0;
  virtual float LineHeight(std::string_view font, int size) const = 0;

  static const TextMetrics& Current();
  // None goes back to the fixed-advance provider.
  static void SetCurrent(std::shared_ptr<const TextMetrics> metrics);
};

class FixedAdvanceMetrics final : public TextMetrics {
 public:
  explicit FixedAdvanceMetrics(float advance = 10, float lineGap = 0) : advance_(advance), lineGap_(lineGap) {}
  float Advance(char32_t, std::string_view, int) const override { return advance_; }
  // The font size plus the gap.
  float LineHeight(std::string_view, int size) const override { return static_cast<float>(size) + lineGap_; }

 private:
  float advance_;
  float lineGap_;
};

// UTF-8 to code points; a malformed byte counts as one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace gui
