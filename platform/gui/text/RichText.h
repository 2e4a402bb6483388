#pragma once
// Rich text as layout reads it: runs of styled text and inline images, read from
// the small HTML-like form rich text fields hold:
//
//   plain text, <b> <i> <u>, <font color='#rrggbb' size='20'>, <a href='...'>,
//   <img src='ui://...' width='32' height='32'/>, <br/>,
//   and the entities &lt; &gt; &amp; &quot; &apos;
//
// Attribute values may be quoted with ' or " or bare. Unknown tags are dropped with
// their brackets (their content stays); a '<' that opens no tag is text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Math.h"

namespace gui {

struct TextStyle {
  float size = 14;
  engine::Color color = engine::Color::white();
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string href;  // set inside <a href=...>

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct RichElement {
  enum class Kind { Text, Image, LineBreak };
  Kind kind = Kind::Text;
  std::string text;  // Text: UTF-8
  TextStyle style;
  std::string src;   // Image: its URL
  int width = 0;     // Image: 0 when the tag gives none (layout asks the item)
  int height = 0;

  friend bool operator==(const RichElement&, const RichElement&) = default;
};

std::vector<RichElement> ReadRichText(std::string_view html, const TextStyle& base = {});

}  // namespace gui
