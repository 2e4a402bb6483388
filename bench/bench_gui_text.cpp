// UI text: laying out a chat text full of emoji tags, and re-encoding a text
// input's emoji. Each has a baseline in the same program (decoding the same text)
// so ratios hold on a noisy machine.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/EmojiParser.h"
#include "platform/gui/text/FreeTypeFont.h"
#include "platform/gui/text/RichText.h"
#include "platform/gui/text/TextLayout.h"
#include "platform/gui/text/Utf.h"

namespace {

struct EmojiPackage {
  EmojiPackage() {
    std::string items;
    // The name wraps after 0xC6 (198) code points, so the 300 items carry names 1f600 to 1f6c5,
    // and item 198 takes the name of item 0 again; the ids stay distinct.
    for (int i = 0; i < 300; ++i)
      items += fmt::format(R"({}{{ "id": "e{}", "name": "{:x}", "type": "image", "width": 24, "height": 24 }})",
                           i ? "," : "", i, 0x1F600 + i % 0xC6);
    gui::UIPackage::AddPackage(fmt::format(R"({{ "id": "em01", "name": "emoji", "items": [{}] }})", items),
                               [](std::string_view, gui::PackageItemType) -> engine::Object* { return nullptr; });
  }
  // As a member it is constructed before the constructor body runs, so an engine exists when the
  // package is added.
  engine::Engine engine;
};

// Built on the first call and kept until exit, so the package is added once however many
// benchmarks ask for it.
EmojiPackage& Package() {
  static EmojiPackage package;
  return package;
}

// About 2,000 characters of words with 50 emoji tags spread through them.
std::string ChatText() {
  std::string text;
  for (int i = 0; text.size() < 2000; ++i) {
    text += (i % 7 == 0) ? "message " : "chat ";
    // Every sixth word is followed by a tag: the first comes at i = 5, as "[:1f605] ".
    if (i % 6 == 5 && i / 6 < 50) text += fmt::format("[:{:x}] ", 0x1F600 + i);
  }
  return text;
}

void BM_DecodeChatBaseline(benchmark::State& state) {
  const std::string text = ChatText();
  for (auto _ : state) benchmark::DoNotOptimize(gui::Utf8CodePoints(text));
}
BENCHMARK(BM_DecodeChatBaseline);

// Parsing the tags and reading the rich text are timed together with the layout; only building the
// string stays outside the loop.
void BM_LayoutChat(benchmark::State& state) {
  Package();
  const std::string text = ChatText();
  gui::LayoutOptions options;
  options.wrapWidth = 600;
  for (auto _ : state) {
    const auto elements = gui::ReadRichText(gui::EmojiParser::inst().Parse(text));
    benchmark::DoNotOptimize(gui::LayoutText(elements, options));
  }
}
BENCHMARK(BM_LayoutChat);

void BM_LayoutChatFreeType(benchmark::State& state) {
  Package();
  // Static because the library may call this function several times while it settles the iteration
  // count; the font is loaded once and outlives the pointer in options.
  static gui::FreeTypeFont font(gui::FreeTypeFont::DefaultFile());
  const std::string text = ChatText();
  gui::LayoutOptions options;
  options.wrapWidth = 600;
  options.metrics = &font;
  for (auto _ : state) {
    const auto elements = gui::ReadRichText(gui::EmojiParser::inst().Parse(text));
    benchmark::DoNotOptimize(gui::LayoutText(elements, options));
  }
}
BENCHMARK(BM_LayoutChatFreeType);

// Text of n UTF-16 units: letters with an emoji pair every 20 units.
std::u16string InputText(size_t n) {
  std::u16string text;
  while (text.size() < n) {
    if (text.size() % 20 == 18)
      text += u"\xD83D\xDE00";
    else
      text += u'a';
  }
  // A pair added at 18 units ends at 20, so only an n such as 19 overshoots and is cut inside the
  // pair. The sizes used below are multiples of 20 and stay whole.
  text.resize(n);
  return text;
}

void BM_CopyUnitsBaseline(benchmark::State& state) {
  const std::u16string text = InputText(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::u16string copy;
    for (char16_t c : text) copy += c;
    benchmark::DoNotOptimize(copy);
  }
  // Gives Complexity() the n against which it fits the times.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CopyUnitsBaseline)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity();

void BM_EncodeToEmojUbb(benchmark::State& state) {
  const std::u16string text = InputText(static_cast<size_t>(state.range(0)));
  gui::EmojiTable table;
  // Covers 80 code points, among them U+1F600, the one that InputText writes as a surrogate pair.
  for (uint32_t c = 0x1F600; c < 0x1F650; ++c) table[c] = {};
  for (auto _ : state) benchmark::DoNotOptimize(gui::EmojiParser::EncodeToEmojUbb(text, &table));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EncodeToEmojUbb)->Arg(25000)->Arg(50000)->Arg(100000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
