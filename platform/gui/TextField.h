#pragma once
// Text fields: a text with a format, laid out with the metrics of the font the
// format names (FontRegistry; fixed 10 px advances unless a real font was
// registered). Lines break at '\n' and, unless the field is single-line or sizes
// itself to its text, wrap at the field's width. With auto size, the field takes
// the size of its text. A rich text field's text is read as rich text (runs and
// inline images).

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gui/UIObject.h"
#include "platform/gui/text/TextLayout.h"

namespace gui {

enum class AlignType { Left, Center, Right };
enum class AutoSizeType { None, Both, Height };

struct TextFormat {
  std::string font;  // empty: the default font
  int size = 12;
  engine::Color color = engine::Color::black();
  AlignType align = AlignType::Left;
};

class TextField : public UIObject {
 public:
  std::string_view className() const override { return "TextField"; }

  const std::string& text() const { return text_; }
  virtual void setText(std::string text);
  const TextFormat& textFormat() const { return format_; }
  void setTextFormat(TextFormat format);
  AutoSizeType autoSize() const { return autoSize_; }
  void setAutoSize(AutoSizeType autoSize);
  bool singleLine = false;

  // The size of the text as laid out.
  float textWidth() const { return textWidth_; }
  float textHeight() const { return textHeight_; }
  // The lines as last laid out.
  const TextLayoutResult& layout() const { return layout_; }

  void SetupFromXML(const pugi::xml_node& element) override;

  // Right to left: while the root is right-to-left, a label that supports it is
  // mirrored back (its node's x scale negative, moved right by its width) so its
  // text reads the right way in the mirrored UI, and the alignment scripts set is
  // kept swapped left<->right. A label that does not support it shows unmirrored
  // with the alignment as set. Swaps are tracked per label, so repeating a call
  // never swaps twice.
  bool isSupportArb() const { return isSupportArb_; }
  void setSupportArb(bool support) { isSupportArb_ = support; }
  // The alignment as the script set it (also textFormat().align), and as shown.
  AlignType align() const { return format_.align; }
  AlignType shownAlign() const;
  void setAlign(AlignType align);
  void UpdateRTL();
  // For a label that does not support right to left: unmirrored, alignment as set.
  void ResetLayout();
  // Brings the shown alignment in line with the root and the label's support.
  void ApplyRtlAlignment();

  // The elements the text lays out as; plain text is one run.
  virtual std::vector<RichElement> Elements() const;

 protected:
  void Relayout();
  TextStyle Style() const;
  void HandleSizeChanged() override;
  void HandleLayoutApplied() override { UpdateRTL(); }

 private:
  std::string text_;
  TextFormat format_;
  AutoSizeType autoSize_ = AutoSizeType::None;
  float textWidth_ = 0, textHeight_ = 0;
  TextLayoutResult layout_;
  bool sizing_ = false;
  bool isSupportArb_ = true;
  bool alignSwapped_ = false;
};

// An emoji the text shows as a picture: the item URL and the size it takes.
struct Emoji {
  std::string url;
  int width = 0;
  int height = 0;
};
using EmojiTable = std::map<uint32_t, Emoji>;

// A text field whose text is rich text (runs and inline pictures). What it shows is
// its text after the emoji parse ([:1f600] tags become pictures of the emoji
// package) and then, when ubbEnabled is on, after the square-bracket markup; the
// text reads back as it was set. A new field shares the emoji table of every rich
// text field. The text library installs the steps; without it the text is shown
// as it is.
class RichTextField : public TextField {
 public:
  RichTextField();
  std::string_view className() const override { return "RichTextField"; }
  std::shared_ptr<EmojiTable> emojies;
  // Square-bracket markup ([b], [color=..], [url=..]...) is read as formatting.
  bool ubbEnabled() const { return ubbEnabled_; }
  void setUbbEnabled(bool on);
  // The rich text shown: the text after the emoji parse and the markup.
  const std::string& htmlText() const;
  std::vector<RichElement> Elements() const override;
  void SetupFromXML(const pugi::xml_node& element) override;

  struct TextSteps {
    std::function<std::shared_ptr<EmojiTable>()> emojiTable;  // the shared table, filled
    std::function<std::string(std::string_view)> parseEmoji;
    std::function<std::string(std::string_view)> parseMarkup;
  };
  static void SetTextSteps(TextSteps steps);

 private:
  bool ubbEnabled_ = false;
  mutable std::string html_, htmlFrom_;
  mutable bool htmlUbb_ = false, htmlMade_ = false;
};

// A text field the player types into; code points of its emoji table show as pictures.
class TextInput : public TextField {
 public:
  std::string_view className() const override { return "TextInput"; }
  std::shared_ptr<EmojiTable> emojies;
  int maxLength = 0;  // 0: no limit
  std::string promptText;
  void setText(std::string text) override;
};

}  // namespace gui
