/*
 * Lays out a field's text and fits the field to it. Changes to text, format or auto size end in
 * Relayout(), which asks the virtual Elements() for the runs, measures them with the format's font
 * and may then resize the field. Rich text fields feed the same path with their text after the
 * installed emoji and markup steps, cached until the text or the markup switch changes.
 * Right-to-left handling is separate: it mirrors the display node and marks the alignment as
 * swapped, leaving the stored format as it was set.
 */
#include "platform/gui/TextField.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include "platform/gui/Stage.h"
#include "platform/gui/Window.h"
#include "platform/gui/text/FontRegistry.h"

namespace gui {

namespace {

AlignType Swapped(AlignType a) {
  return a == AlignType::Left ? AlignType::Right : a == AlignType::Right ? AlignType::Left : a;
}

bool RootIsRtl() {
  // Uses TryGet() so that asking for the direction does not create a stage; without one the answer
  // is left-to-right.
  Stage* stage = Stage::TryGet();
  return stage && stage->root().isRtl;
}

// Takes exactly "#RRGGBB" in either case: "#FF8000" gives red 1, green 128/255, blue 0 and alpha
// 1. Any other length or a bad digit gives the fallback.
engine::Color ParseColor(std::string_view hex, engine::Color fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  unsigned v = 0;
  for (char c : hex.substr(1)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return fallback;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1};
}

}  // namespace

void TextField::setText(std::string text) {
  text_ = std::move(text);
  Relayout();
}

void TextField::setTextFormat(TextFormat format) {
  format_ = std::move(format);
  ApplyRtlAlignment();
  Relayout();
}

AlignType TextField::shownAlign() const { return alignSwapped_ ? Swapped(format_.align) : format_.align; }

void TextField::setAlign(AlignType align) {
  format_.align = align;
  ApplyRtlAlignment();
}

void TextField::ApplyRtlAlignment() { alignSwapped_ = RootIsRtl() && isSupportArb_; }

void TextField::UpdateRTL() {
  if (destroyed()) return;
  DisplayNode& node = displayObject();
  const engine::Vector3 src = displayObjectSrcPos();
  if (RootIsRtl() && isSupportArb_) {
    // Turned about its origin and moved right by its actual width: the text shows
    // in the box it had. The node's position already stands at the box's left (an
    // anchored pivot is taken off when the position is applied), so the anchor
    // needs no term of its own here.
    node.SetScaleArb(-std::fabs(node.scale.x), node.scale.y);
    // A negative scale draws leftwards from the node's position. With src.x 40, width 100 and
    // scale 0.5 the node stands at 90 and covers 90 back to 40, the same box as before.
    node.position.x = src.x + width() * std::fabs(node.scale.x);
  } else if (node.scale.x < 0) {
    // Reached when the label should not be mirrored but still is, for example after the root went
    // back to left-to-right.
    node.SetScale(std::fabs(node.scale.x), node.scale.y);
    node.position.x = src.x;
  }
}

void TextField::ResetLayout() {
  if (isSupportArb_ || destroyed()) return;
  DisplayNode& node = displayObject();
  node.SetScale(std::fabs(node.scale.x), node.scale.y);
  node.position.x = displayObjectSrcPos().x;
  ApplyRtlAlignment();
}

void TextField::setAutoSize(AutoSizeType autoSize) {
  autoSize_ = autoSize;
  Relayout();
}

TextStyle TextField::Style() const {
  TextStyle style;
  style.size = static_cast<float>(format_.size);
  style.color = format_.color;
  return style;
}

std::vector<RichElement> TextField::Elements() const {
  std::string text = text_;
  if (singleLine) std::replace(text.begin(), text.end(), '\n', ' ');
  return {RichElement{RichElement::Kind::Text, std::move(text), Style(), {}, 0, 0}};
}

namespace {
RichTextField::TextSteps& Steps() {
  static RichTextField::TextSteps steps;
  return steps;
}
}  // namespace

void RichTextField::SetTextSteps(TextSteps steps) { Steps() = std::move(steps); }

RichTextField::RichTextField() {
  if (Steps().emojiTable) emojies = Steps().emojiTable();
}

void RichTextField::setUbbEnabled(bool on) {
  ubbEnabled_ = on;
  Relayout();
}

const std::string& RichTextField::htmlText() const {
  // htmlMade_ is needed because the other keys start out equal for an empty text with markup off.
  if (!htmlMade_ || htmlFrom_ != text() || htmlUbb_ != ubbEnabled_) {
    std::string html = text();
    if (Steps().parseEmoji) html = Steps().parseEmoji(html);
    // Markup runs on the output of the emoji step, so the order of the two matters.
    if (ubbEnabled_ && Steps().parseMarkup) html = Steps().parseMarkup(html);
    html_ = std::move(html);
    htmlFrom_ = text();
    htmlUbb_ = ubbEnabled_;
    htmlMade_ = true;
  }
  return html_;
}

void RichTextField::SetupFromXML(const pugi::xml_node& e) {
  // Read before the base class, whose setup ends in a layout that already depends on the markup
  // switch.
  if (auto a = e.attribute("ubb")) ubbEnabled_ = a.as_bool();
  TextField::SetupFromXML(e);
}

std::vector<RichElement> RichTextField::Elements() const {
  std::vector<RichElement> elements = ReadRichText(htmlText(), Style());
  if (singleLine)
    std::erase_if(elements, [](const RichElement& e) { return e.kind == RichElement::Kind::LineBreak; });
  for (RichElement& e : elements)
    if (singleLine && e.kind == RichElement::Kind::Text) std::replace(e.text.begin(), e.text.end(), '\n', ' ');
  return elements;
}

void TextField::Relayout() {
  // The SetSize() calls below can come back here through HandleSizeChanged(); sizing_ stops that
  // from laying out again without end.
  if (sizing_) return;
  if (text_.empty()) {
    layout_ = {};
  } else {
    // The face keeps its metrics alive while the layout runs.
    const std::shared_ptr<const FontFace> face = FontRegistry::GetFont(format_.font);
    LayoutOptions options;
    options.metrics = face->metrics.get();
    // Zero turns wrapping off. Height mode still wraps at the field's width and then takes only
    // its height from the text.
    options.wrapWidth = singleLine || autoSize_ == AutoSizeType::Both ? 0 : width();
    const std::vector<RichElement> elements = Elements();
    layout_ = LayoutText(elements, options);
  }
  textWidth_ = layout_.width;
  textHeight_ = layout_.height;
  sizing_ = true;
  if (autoSize_ == AutoSizeType::Both) SetSize(textWidth_, textHeight_);
  else if (autoSize_ == AutoSizeType::Height) SetSize(width(), textHeight_);
  sizing_ = false;
}

void TextField::HandleSizeChanged() {
  // A new width wraps the text again; sizes the field gave itself do not.
  if (!sizing_ && autoSize_ != AutoSizeType::Both) Relayout();
}

void TextField::SetupFromXML(const pugi::xml_node& e) {
  UIObject::SetupFromXML(e);
  // Starts from the current format, so attributes the element lacks keep their values.
  TextFormat f = format_;
  if (auto a = e.attribute("font")) f.font = a.value();
  // A size below 1 is raised to 1, so fontSize="0" gives 1.
  if (auto a = e.attribute("fontSize")) f.size = std::max(1, a.as_int(f.size));
  if (auto a = e.attribute("color")) f.color = ParseColor(a.value(), f.color);
  std::string_view align = e.attribute("align").value();
  if (align == "center") f.align = AlignType::Center;
  else if (align == "right") f.align = AlignType::Right;
  std::string_view autoSize = e.attribute("autoSize").value();
  if (autoSize == "both") autoSize_ = AutoSizeType::Both;
  else if (autoSize == "height") autoSize_ = AutoSizeType::Height;
  else if (autoSize == "none") autoSize_ = AutoSizeType::None;
  if (auto a = e.attribute("singleLine")) singleLine = a.as_bool();
  format_ = std::move(f);
  // Assigned directly and not through setText(), so the single layout below sees all attributes
  // together.
  if (auto a = e.attribute("text")) text_ = a.value();
  Relayout();
}

void TextInput::setText(std::string text) {
  if (maxLength > 0) {
    // Counted in characters, cut at a character's start.
    size_t count = 0, i = 0;
    for (; i < text.size(); ++i) {
      // UTF-8 continuation bytes have the form 10xxxxxx and are not counted. With maxLength 2,
      // "aéb" (bytes 61 C3 A9 62) stops at index 3 and keeps "aé" whole.
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        if (count == static_cast<size_t>(maxLength)) break;
        ++count;
      }
    }
    text.resize(i);
  }
  TextField::setText(std::move(text));
}

}  // namespace gui
