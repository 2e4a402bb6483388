/*
 * Rewrites square-bracket tags into whatever their handlers return and copies other text through
 * unchanged. Parse scans left to right and keeps its place in text_ and pos_, members rather than
 * locals, so that a running handler can read ahead through GetTagText and move the scan on.
 * AddStandardTags fills the handler map; two of its lambdas capture the parser itself.
 */
#include "platform/gui/text/MarkupParser.h"

namespace gui {

// Bytes outside A to Z, UTF-8 sequences among them, pass through untouched whatever the locale.
std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string MarkupParser::Parse(std::string_view text) {
  // Handlers may parse again (nested use of the one instance): keep the outer state.
  const std::string_view savedText = text_;
  const size_t savedPos = pos_;
  text_ = text;
  pos_ = 0;
  std::string out;
  out.reserve(text.size());
  while (pos_ < text.size()) {
    const size_t open = text.find('[', pos_);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos_));
      break;
    }
    out.append(text.substr(pos_, open - pos_));
    const size_t close = text.find_first_of("[]", open + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    if (text[close] == '[') {  // "[ ... [": the first one opens no tag
      out.append(text.substr(open, close - open));
      // Resume on the second bracket, not after it, since it may open a real tag: in "x[y[b]" the
      // piece "[y" is copied and the scan goes on at index 3.
      pos_ = close;
      continue;
    }
    std::string_view inner = text.substr(open + 1, close - open - 1);
    const bool end = !inner.empty() && inner.front() == '/';
    if (end) inner.remove_prefix(1);
    std::string_view name = inner;
    std::string_view attr;
    if (const size_t eq = inner.find('='); eq != std::string_view::npos) {
      name = inner.substr(0, eq);
      attr = inner.substr(eq + 1);
    }
    // Must stand past the ']' before the handler runs: GetTagText reads from here and may push it
    // further.
    pos_ = close + 1;
    const TagHandler* handler = nullptr;
    if (!name.empty()) {
      const std::string key = AsciiLower(name);
      if (auto it = handlers.find(key); it != handlers.end())
        handler = &it->second;
      else
        handler = ResolveHandler(key);
    }
    if (handler && *handler) {
      const TagHandler call = *handler;  // the handler may change the map
      out += call(name, end, attr);
    } else {
      out.append(text.substr(open, close + 1 - open));
    }
  }
  text_ = savedText;
  pos_ = savedPos;
  return out;
}

// The view points into the text being parsed and stops at whichever '[' comes next, not at a
// matching end tag; with none left it runs to the end.
std::string_view MarkupParser::GetTagText(bool remove) {
  size_t stop = text_.find('[', pos_);
  if (stop == std::string_view::npos) stop = text_.size();
  std::string_view inner = text_.substr(pos_, stop - pos_);
  if (remove) pos_ = stop;
  return inner;
}

namespace {

// Values go into quoted attributes: a quote or bracket would end them early.
std::string AttrValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c == '\'') out += "&apos;";
    else if (c == '"') out += "&quot;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

}  // namespace

void MarkupParser::AddStandardTags() {
  for (const char* simple : {"b", "i", "u"}) {
    const std::string tag = simple;
    handlers[tag] = [tag](std::string_view, bool end, std::string_view) {
      return end ? "</" + tag + ">" : "<" + tag + ">";
    };
  }
  handlers["color"] = [](std::string_view, bool end, std::string_view attr) {
    return end ? std::string("</font>") : "<font color='" + AttrValue(attr) + "'>";
  };
  handlers["size"] = [](std::string_view, bool end, std::string_view attr) {
    return end ? std::string("</font>") : "<font size='" + AttrValue(attr) + "'>";
  };
  // Taking the URL out of the scan keeps it from showing as text too. The element is complete by
  // then, so the end tag adds nothing.
  handlers["img"] = [this](std::string_view, bool end, std::string_view) {
    if (end) return std::string();
    return "<img src='" + AttrValue(GetTagText(true)) + "'/>";
  };
  handlers["url"] = [this](std::string_view, bool end, std::string_view attr) {
    if (end) return std::string("</a>");
    // Without an attribute the enclosed text is the target, and it stays in the scan so that it is
    // also shown.
    const std::string href(attr.empty() ? GetTagText(false) : attr);
    return "<a href='" + AttrValue(href) + "'>";
  };
}

}  // namespace gui
