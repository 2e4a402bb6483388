/*
 * Turns the HTML-like form into a flat list of elements, each carrying its complete style, so no
 * nesting is left for the caller. Reader walks the input once and gathers characters in text_; a
 * tag that ReadTag accepts first flushes that run under the style in force, then changes the style
 * stack or adds an image or break. What ReadTag or ReadEntity refuses is kept as literal text.
 */
#include "platform/gui/text/RichText.h"

#include <charconv>
#include <optional>
#include <utility>


namespace gui {
namespace {

struct Tag {
  std::string name;  // lower case
  bool end = false;
  bool selfClosing = false;
  std::vector<std::pair<std::string, std::string>> attrs;

  // The first of repeated attributes wins. ReadTag lowers the keys, so key must be lower case; the
  // pointer lives only as long as the tag.
  const std::string* Attr(std::string_view key) const {
    for (const auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Reads the tag starting at text[i] == '<'; none when it is no well-formed tag.
std::optional<Tag> ReadTag(std::string_view text, size_t i, size_t& end) {
  size_t p = i + 1;
  Tag tag;
  if (p < text.size() && text[p] == '/') {
    tag.end = true;
    ++p;
  }
  size_t nameStart = p;
  while (p < text.size() && IsNameChar(text[p])) ++p;
  // A name must follow the bracket directly, so the '<' in "a < b" stays text.
  if (p == nameStart) return std::nullopt;
  tag.name = Lower(text.substr(nameStart, p - nameStart));
  // Each round reads one attribute or finishes the tag. An attribute takes at least one name
  // character, so the loop ends; the end parameter is written only on success.
  while (true) {
    while (p < text.size() && IsSpace(text[p])) ++p;
    if (p >= text.size()) return std::nullopt;
    if (text[p] == '>') {
      end = p + 1;
      return tag;
    }
    if (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>') {
      tag.selfClosing = true;
      end = p + 2;
      return tag;
    }
    size_t keyStart = p;
    while (p < text.size() && IsNameChar(text[p])) ++p;
    if (p == keyStart) return std::nullopt;
    std::string key = Lower(text.substr(keyStart, p - keyStart));
    // Stays empty for an attribute without '='.
    std::string value;
    while (p < text.size() && IsSpace(text[p])) ++p;
    if (p < text.size() && text[p] == '=') {
      ++p;
      while (p < text.size() && IsSpace(text[p])) ++p;
      if (p >= text.size()) return std::nullopt;
      if (text[p] == '\'' || text[p] == '"') {
        const char quote = text[p];
        const size_t close = text.find(quote, p + 1);
        if (close == std::string_view::npos) return std::nullopt;
        value = std::string(text.substr(p + 1, close - p - 1));
        p = close + 1;
      } else {
        size_t valueStart = p;
        // A bare value ends at a space, '>' or "/>", while a lone slash belongs to it: "a/b/>"
        // gives "a/b".
        while (p < text.size() && !IsSpace(text[p]) && text[p] != '>' &&
               !(text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>'))
          ++p;
        value = std::string(text.substr(valueStart, p - valueStart));
      }
    }
    tag.attrs.emplace_back(std::move(key), std::move(value));
  }
}

// Appends the entity at text[i] == '&' when it is one of the five, advancing i.
bool ReadEntity(std::string_view text, size_t& i, std::string& out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
  // The decoded character goes straight to out and is not read again, so "&amp;lt;" gives "&lt;"
  // and not '<'. On no match, i and out are unchanged.
  for (const auto& [name, c] : kEntities) {
    if (text.substr(i, name.size()) == name) {
      out += c;
      i += name.size();
      return true;
    }
  }
  return false;
}

std::optional<engine::Color> ParseColor(std::string_view s) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  unsigned value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  // The end check refuses strings that are only partly hex, such as "12345g".
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  // Six digits are moved up to make room for an opaque alpha: ff8000 becomes ff8000ff, so both
  // lengths unpack alike below.
  if (s.size() == 6) value = (value << 8) | 0xFF;
  return engine::Color{((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f,
                       ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
}

// Missing, non-numeric, negative and overflowing values all give 0, which callers take as not
// given. Trailing characters are ignored: "32px" gives 32.
int ParseInt(const std::string* s) {
  if (!s) return 0;
  int value = 0;
  auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), value);
  return ec == std::errc() && value > 0 ? value : 0;
}

class Reader {
 public:
  // The base style sits at index 0 under an empty name, which no tag can have, and is not popped,
  // so style() has an entry to return.
  explicit Reader(const TextStyle& base) { styles_.push_back({"", base}); }

  std::vector<RichElement> Read(std::string_view html) {
    for (size_t i = 0; i < html.size();) {
      const char c = html[i];
      if (c == '<') {
        size_t end = 0;
        if (auto tag = ReadTag(html, i, end)) {
          // Flush before Apply, or the text ahead of the tag would take the new style. Unknown
          // tags flush as well, so they split a run into two elements of equal style.
          Flush();
          Apply(*tag);
          i = end;
          continue;
        }
      } else if (c == '&' && ReadEntity(html, i, text_)) {
        continue;
      }
      text_ += c;
      ++i;
    }
    Flush();
    return std::move(out_);
  }

 private:
  const TextStyle& style() const { return styles_.back().second; }

  void Flush() {
    if (text_.empty()) return;
    out_.push_back({RichElement::Kind::Text, std::move(text_), style(), {}, 0, 0});
    // A moved-from string has unspecified contents; clearing it makes the next run start empty.
    text_.clear();
  }

  void Apply(const Tag& tag) {
    if (tag.name == "br") {
      out_.push_back({RichElement::Kind::LineBreak, {}, style(), {}, 0, 0});
      return;
    }
    if (tag.name == "img") {
      if (tag.end) return;
      const std::string* src = tag.Attr("src");
      out_.push_back({RichElement::Kind::Image, {}, style(), src ? *src : std::string(), ParseInt(tag.Attr("width")),
                      ParseInt(tag.Attr("height"))});
      return;
    }
    if (tag.name != "b" && tag.name != "i" && tag.name != "u" && tag.name != "font" && tag.name != "a") return;
    if (tag.end) {
      // Close the innermost open tag of that name; a stray end tag changes nothing.
      for (size_t k = styles_.size(); k-- > 1;) {
        if (styles_[k].first == tag.name) {
          // Tags opened inside the closed one go with it: when b closes around a still open i, the
          // text that follows is neither bold nor italic.
          styles_.erase(styles_.begin() + static_cast<std::ptrdiff_t>(k), styles_.end());
          break;
        }
      }
      return;
    }
    if (tag.selfClosing) return;
    // Starts from a copy of the current style, so nested tags add up.
    TextStyle next = style();
    if (tag.name == "b") next.bold = true;
    if (tag.name == "i") next.italic = true;
    if (tag.name == "u") next.underline = true;
    if (tag.name == "a") next.href = tag.Attr("href") ? *tag.Attr("href") : std::string();
    if (tag.name == "font") {
      if (const auto* color = tag.Attr("color"))
        if (auto parsed = ParseColor(*color)) next.color = *parsed;
      if (int size = ParseInt(tag.Attr("size")); size > 0) next.size = static_cast<float>(size);
    }
    // Pushed even when a font tag's values were missing or unreadable, so that its end tag closes
    // this entry and not an outer font.
    styles_.push_back({tag.name, std::move(next)});
  }

  // Open tags, outermost first, each with the full style in force inside it.
  std::vector<std::pair<std::string, TextStyle>> styles_;
  std::vector<RichElement> out_;
  std::string text_;
};

}  // namespace

std::vector<RichElement> ReadRichText(std::string_view html, const TextStyle& base) { return Reader(base).Read(html); }

}  // namespace gui
