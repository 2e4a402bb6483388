#pragma once
// Emoji in chat and name texts. They are drawn as pictures from the UI package
// "emoji", whose items are named by their code point in lower-case hexadecimal
// (1f600). In text they travel as tags: [:1f600] becomes an inline image of that
// item when parsed; EncodeToEmojUbb turns the emoji a text input shows back into
// tags before the scripts send its text.
//
// The parser handles only emoji tags, never the formatting tags, so a player's
// text gains no markup, links or remote pictures through it. Handlers for the
// package's items in 0x1F170..0x1F6C5 are registered when the parser is made, and
// a tag met later is resolved then, so a package added after the first use still
// parses. When the package or the item is gone, a tag stays as it was written.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/TextField.h"
#include "platform/gui/text/MarkupParser.h"

namespace gui {

class UIPackage;

class TextInput;

// The parser's table as scripts hold it: every handle reaches the same table.
struct EmojiTableHandle {
  std::shared_ptr<EmojiTable> table;
};

class EmojiParser : public MarkupParser {
 public:
  static constexpr std::string_view kPackageName = "emoji";
  static constexpr uint32_t kFirstTag = 0x1F170;
  static constexpr uint32_t kLastTag = 0x1F6C5;

  EmojiParser();

  static EmojiParser& inst();
  static std::shared_ptr<EmojiParser> instShared();

  // Adds an entry for every code point of the range with an item in the package
  // and no entry yet; answers the parser's table (the same object every time).
  std::shared_ptr<EmojiTable> AddEmojiStr(uint32_t startNum, uint32_t endNum);
  // The table every rich text field shares, filled over the tag range once per
  // change of the emoji package rather than once per field.
  std::shared_ptr<EmojiTable> SharedTable();

  std::string OnTag_Emoji(std::string_view tagName, bool end, std::string_view attr);

  // The character of a hexadecimal code point; std::invalid_argument for text that
  // is no hexadecimal number or a value that is no code point (surrogates included).
  static std::string EmojiStrToUtf32(std::string_view name);

  // The text with every emoji of the table written as [:hex]. A high surrogate
  // combines only with a low one right after it; lone surrogates are copied.
  static std::u16string EncodeToEmojUbb(std::u16string_view text, const EmojiTable* table);
  static std::string EncodeToEmojUbb(std::string_view text, const EmojiTable* table);
  // The input's text against its own emoji table (unchanged without one).
  static std::string EncodeToEmojUbb(const TextInput& input);

  const std::vector<uint32_t>& TAGS() const { return tags_; }
  const std::shared_ptr<EmojiTable>& emojies() const { return emojies_; }

 protected:
  const TagHandler* ResolveHandler(const std::string& lowerName) override;

 private:
  void Register(uint32_t codePoint);

  std::shared_ptr<EmojiTable> emojies_ = std::make_shared<EmojiTable>();
  std::vector<uint32_t> tags_;
  // Which package filled the shared table: its address, id and item count.
  const UIPackage* filledFrom_ = nullptr;
  std::string filledId_;
  size_t filledItems_ = 0;
  bool filled_ = false;
};

std::string HexName(uint32_t codePoint);

}  // namespace gui
