/*
 * Keeps the process-wide text metrics, fixed-advance ones until others are set, and decodes UTF-8
 * into code points, replacing malformed bytes.
 */
#include "platform/gui/TextMetrics.h"

namespace gui {

namespace {
std::shared_ptr<const TextMetrics>& Slot() {
  static std::shared_ptr<const TextMetrics> current = std::make_shared<FixedAdvanceMetrics>();
  return current;
}
}  // namespace

const TextMetrics& TextMetrics::Current() { return *Slot(); }

void TextMetrics::SetCurrent(std::shared_ptr<const TextMetrics> metrics) {
  // Null brings the fixed-advance metrics back, so Current() has an object to refer to.
  Slot() = metrics ? std::move(metrics) : std::make_shared<FixedAdvanceMetrics>();
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d >> 6) != 2) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF. C0 80 decodes to 0, below 0x80,
    // so it fails; each byte then yields one U+FFFD, as decoding resumes one byte on.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace gui
