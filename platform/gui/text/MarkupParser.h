#pragma once
// The square-bracket markup of text fields: [name], [name=attr] and [/name] tags,
// each handled by the handler registered under its name (looked up in ASCII lower
// case; the handler gets the name as written). The handler's answer replaces the
// tag; a tag without a handler, a '[' without a ']' and "[]" stay as they are.
//
// A new parser handles no tags. AddStandardTags adds the formatting a label with
// markup switched on understands, turning it into the rich text form (RichText.h):
//   [b] [i] [u], [color=#rrggbb], [size=n], [img]url[/img], [url=href]text[/url]
// Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gui {

class MarkupParser {
 public:
  using TagHandler = std::function<std::string(std::string_view tagName, bool end, std::string_view attr)>;

  MarkupParser() = default;
  // Handlers may hold the parser they belong to.
  MarkupParser(const MarkupParser&) = delete;
  MarkupParser& operator=(const MarkupParser&) = delete;
  virtual ~MarkupParser() = default;

  std::string Parse(std::string_view text);

  // Handlers by lower-case tag name.
  std::unordered_map<std::string, TagHandler> handlers;

  void AddStandardTags();

 protected:
  // A name without a handler: a derived parser may register one now (and answer
  // it), so handlers can be made when their tag is first met.
  virtual const TagHandler* ResolveHandler(const std::string& lowerName) { return nullptr; }

  // Inside a handler: the text after the tag up to the next '['; with remove, the
  // parse goes on after it.
  std::string_view GetTagText(bool remove);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string AsciiLower(std::string_view text);

}  // namespace gui
