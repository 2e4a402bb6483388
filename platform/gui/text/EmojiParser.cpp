/*
 * Turns emoji tags into inline images and emoji characters back into tags, with the package's
 * items deciding which code points count. The constructor registers a handler for each item found
 * in the tag range and ResolveHandler adds later ones; both lead to OnTag_Emoji, which looks the
 * item up again at parse time. The other direction needs a table: AddEmojiStr fills it from the
 * package, SharedTable refills it when the package changes, and EncodeToEmojUbb replaces the code
 * points found in it.
 */
#include "platform/gui/text/EmojiParser.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/gui/UIPackage.h"
#include "platform/gui/text/Utf.h"

namespace gui {
namespace {

const PackageItem* FindItem(std::string_view name) {
  const UIPackage* package = UIPackage::GetByName(EmojiParser::kPackageName);
  return package ? package->GetItemByName(name) : nullptr;
}

// The code point a tag name (":1f600", lower case) stands for when it is written
// the way items are named: hexadecimal, no prefix, no leading zeros.
bool TagCodePoint(std::string_view lowerName, uint32_t& codePoint) {
  if (lowerName.size() < 2 || lowerName.front() != ':') return false;
  const std::string_view hex = lowerName.substr(1);
  auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), codePoint, 16);
  // The round trip through HexName leaves one spelling per code point: ":1f600" passes, while
  // ":01f600" parses to the same number but is refused because HexName gives "1f600".
  return ec == std::errc() && ptr == hex.data() + hex.size() && HexName(codePoint) == hex;
}

}  // namespace

std::string HexName(uint32_t codePoint) { return fmt::format("{:x}", codePoint); }

EmojiParser::EmojiParser() {
  // Counting upward leaves tags_ sorted, which the lower_bound insertion in ResolveHandler relies
  // on.
  for (uint32_t c = kFirstTag; c <= kLastTag; ++c)
    if (FindItem(HexName(c))) tags_.push_back(c);
  for (uint32_t c : tags_) Register(c);
}

EmojiParser& EmojiParser::inst() { return *instShared(); }

std::shared_ptr<EmojiParser> EmojiParser::instShared() {
  static std::shared_ptr<EmojiParser> instance;  // made on first use
  if (!instance) instance = std::make_shared<EmojiParser>();
  return instance;
}

void EmojiParser::Register(uint32_t codePoint) {
  // The handler holds a bare this, so it must not be called after this parser is gone.
  handlers[":" + HexName(codePoint)] = [this](std::string_view tagName, bool end, std::string_view attr) {
    return OnTag_Emoji(tagName, end, attr);
  };
}

const MarkupParser::TagHandler* EmojiParser::ResolveHandler(const std::string& lowerName) {
  uint32_t codePoint = 0;
  if (!TagCodePoint(lowerName, codePoint) || codePoint < kFirstTag || codePoint > kLastTag) return nullptr;
  if (!FindItem(lowerName.substr(1))) return nullptr;
  tags_.insert(std::lower_bound(tags_.begin(), tags_.end(), codePoint), codePoint);
  Register(codePoint);
  // at() finds the key because TagCodePoint accepted only the spelling that Register builds.
  return &handlers.at(lowerName);
}

std::string EmojiParser::OnTag_Emoji(std::string_view tagName, bool end, std::string_view attr) {
  const PackageItem* item = tagName.empty() ? nullptr : FindItem(AsciiLower(tagName.substr(1)));
  if (!item) {
    // The package (or the item) went away: the tag stays as written.
    std::string tag = end ? "[/" : "[";
    tag.append(tagName);
    if (!attr.empty()) tag.append("=").append(attr);
    return tag + "]";
  }
  return "<img src='" + item->url() + "'/>";
}

std::shared_ptr<EmojiTable> EmojiParser::AddEmojiStr(uint32_t startNum, uint32_t endNum) {
  const UIPackage* package = UIPackage::GetByName(kPackageName);
  if (package) {
    // Past U+10FFFF there are no code points (and no items to find).
    for (uint64_t c = startNum; c <= std::min<uint64_t>(endNum, 0x10FFFF); ++c) {
      const auto codePoint = static_cast<uint32_t>(c);
      if (emojies_->contains(codePoint)) continue;
      if (const PackageItem* item = package->GetItemByName(HexName(codePoint)))
        emojies_->emplace(codePoint, Emoji{item->url(), item->width, item->height});
    }
  }
  return emojies_;
}

std::shared_ptr<EmojiTable> EmojiParser::SharedTable() {
  const UIPackage* package = UIPackage::GetByName(kPackageName);
  const size_t items = package ? package->items().size() : 0;
  const std::string id = package ? package->id() : std::string();
  // The id is compared as well as the address because a new package can be allocated where a
  // removed one stood; the count catches items added to the same package.
  if (!filled_ || package != filledFrom_ || items != filledItems_ || id != filledId_) {
    AddEmojiStr(kFirstTag, kLastTag);
    filled_ = true;
    filledFrom_ = package;
    filledItems_ = items;
    filledId_ = id;
  }
  return emojies_;
}

std::string EmojiParser::EmojiStrToUtf32(std::string_view name) {
  uint32_t value = 0;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
  // The end check refuses partly read text: "0x1f600" stops at the x after reading 0. Leading
  // zeros pass here, unlike in TagCodePoint.
  if (name.empty() || ec != std::errc() || ptr != name.data() + name.size())
    throw std::invalid_argument(fmt::format("EmojiStrToUtf32: \"{}\" is no hexadecimal number", name));
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    throw std::invalid_argument(fmt::format("EmojiStrToUtf32: {:x} is no code point", value));
  std::string out;
  AppendUtf8(out, value);
  return out;
}

std::u16string EmojiParser::EncodeToEmojUbb(std::u16string_view text, const EmojiTable* table) {
  if (!table) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const bool pair = IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]);
    // For 0xD83D 0xDE00, 0x3D * 1024 + 0x10000 is 0x1F400, and OR with 0x200 gives 0x1F600.
    const uint32_t codePoint = pair ? ((c & 0x3FF) * 1024 + 0x10000) | (text[i + 1] & 0x3FF) : c;
    if (table->contains(codePoint)) {
      out += u"[:";
      for (char h : HexName(codePoint)) out += static_cast<char16_t>(h);
      out += u']';
      // Only a match consumes the low surrogate; otherwise the next pass copies it by itself.
      if (pair) ++i;
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string EmojiParser::EncodeToEmojUbb(std::string_view text, const EmojiTable* table) {
  // Returning before the UTF-16 round trip hands the text back byte for byte.
  if (!table) return std::string(text);
  return Utf16ToUtf8(EncodeToEmojUbb(Utf8ToUtf16(text), table));
}

std::string EmojiParser::EncodeToEmojUbb(const TextInput& input) {
  return EncodeToEmojUbb(std::string_view(input.text()), input.emojies.get());
}

}  // namespace gui
