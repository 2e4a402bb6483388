/*
 * Exposes the parsers, the font registry and two wrapping switches to Lua, and connects the text
 * code to rich text fields and package fonts. RegisterTextLuaBindings makes those connections at
 * once but only puts a binder on the BindingList; the classes appear when that binder runs with a
 * Lua state. It has to be called after the toolkit's "gui" entry is listed if the text classes are
 * to share that entry.
 */
#include "platform/gui/text/LuaBindings.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/core/Object.h"
#include "platform/gui/TextField.h"
#include "platform/gui/text/EmojiParser.h"
#include "platform/gui/text/FontRegistry.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/MarkupParser.h"
#include "platform/gui/text/TextWrapRules.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"

namespace gui {
namespace {

void BindMarkup(lua::State& state) {
  lua::Class<MarkupParser>(state, "UI.MarkupParser")
      .Constructor([] { return std::make_shared<MarkupParser>(); })
      .Method("Parse", [](MarkupParser& parser, std::string text) { return parser.Parse(text); });

  // The handle shares ownership, so a script can keep using the table after its parser is gone.
  lua::Class<EmojiTableHandle>(state, "UI.EmojiTable")
      .Property("Count", [](const EmojiTableHandle& h) { return static_cast<int>(h.table->size()); })
      .Method("Get", [](const EmojiTableHandle& h, uint32_t codePoint) -> std::optional<std::string> {
        auto it = h.table->find(codePoint);
        if (it == h.table->end()) return std::nullopt;
        return it->second.url;
      });

  // A constructed parser has its own table and tags, while inst hands out the one rich text fields
  // use.
  lua::Class<EmojiParser, MarkupParser>(state, "EmojiParser")
      .Constructor([] { return std::make_shared<EmojiParser>(); })
      .StaticProperty("inst", [] { return EmojiParser::instShared(); })
      .Method("AddEmojiStr",
              [](EmojiParser& parser, uint32_t startNum, uint32_t endNum) {
                return EmojiTableHandle{parser.AddEmojiStr(startNum, endNum)};
              })
      // Callable on the class or on an instance.
      .Static("EmojiStrToUtf32", [](std::string name) { return EmojiParser::EmojiStrToUtf32(name); })
      .Static("EmojiStrToUtf32",
              [](std::shared_ptr<EmojiParser>, std::string name) { return EmojiParser::EmojiStrToUtf32(name); })
      .Method("EncodeToEmojUbb", [](EmojiParser&, engine::Object* input) {
        // The cast gives null both for a null argument and for an object of another type, so both
        // end in the throw.
        const auto* textInput = dynamic_cast<const TextInput*>(input);
        if (!textInput) throw std::invalid_argument("EncodeToEmojUbb: the argument is no text input");
        return EmojiParser::EncodeToEmojUbb(*textInput);
      });
}

void BindFonts(lua::State& state) {
  lua::Class<FontEx>(state, "FontEx")
      .Constructor<>()
      .Method("Add", &FontEx::Add)
      .Method("GetFont", &FontEx::GetFont);
  lua::Class<void>(state, "UI.FontRegistry")
      .Static("AddLanFont", &FontRegistry::AddLanFont)
      .Static("SetCurLan", &FontRegistry::SetCurLan)
      .Static("GetLanType", &FontRegistry::GetLanType)
      .Static("GetMulLanFontName", &FontRegistry::GetMulLanFontName);
  // The switches are statics of TextWrapRules, so a change counts for the whole process and not
  // just this Lua state.
  lua::Class<void>(state, "UI.TextField")
      .StaticProperty("canTurkis", [] { return TextWrapRules::canTurkis; },
                      [](bool on) { TextWrapRules::canTurkis = on; })
      .StaticProperty("canRussian", [] { return TextWrapRules::canRussian; },
                      [](bool on) { TextWrapRules::canRussian = on; });
}

}  // namespace

void BindText(lua::State& state) {
  BindMarkup(state);
  BindFonts(state);
}

namespace {

// Kept in a global because a binder is a plain function pointer and cannot carry the toolkit's
// binder with it.
lua::Binder toolkitBinder = nullptr;

void BindToolkitAndText(lua::State& state) {
  toolkitBinder(state);
  BindText(state);
}

}  // namespace

// The state is built one list entry per frame: the text classes ride in the
// toolkit's entry (after it) rather than costing the start one more frame.
void RegisterTextLuaBindings() {
  // Font items of packages measure (and draw) with their own file.
  FontRegistry::SetPackageFontReader([](std::span<const uint8_t> bytes, const std::string& url) {
    // The span only borrows the item's bytes, while the font reads them for its whole life, hence
    // the copy. A throw from the constructor is caught in PackageFontFace.
    return std::make_shared<const FreeTypeFont>(std::vector<uint8_t>(bytes.begin(), bytes.end()), url);
  });
  // Rich text fields: the shared emoji table, the emoji parse, then the markup.
  RichTextField::SetTextSteps({
      [] { return EmojiParser::inst().SharedTable(); },
      [](std::string_view text) { return EmojiParser::inst().Parse(text); },
      [](std::string_view text) {
        // Initialised on the first parse only, so the standard tags are added once.
        static MarkupParser& markup = [] () -> MarkupParser& {
          static MarkupParser parser;
          parser.AddStandardTags();
          return parser;
        }();
        return markup.Parse(text);
      },
  });
  auto& list = lua::BindingList::Instance();
  // Skipping the combined binder matters on a second call: stored as toolkitBinder, it would call
  // itself without end.
  for (const auto& entry : list.entries())
    if (entry.name == "gui" && entry.bind != &BindToolkitAndText) toolkitBinder = entry.bind;
  if (toolkitBinder)
    list.Add("gui", &BindToolkitAndText);
  else
    list.Add("gui.text", &BindText);
}

}  // namespace gui
