// Making rich-text labels against an emoji package of 300 items: each label takes
// the shared emoji table (filled once per package change, not per label), parses
// its emoji tags and lays its text out. The baseline makes plain text fields with
// the same words in the same program, so the ratio holds on a noisy machine.

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/text/EmojiParser.h"

namespace {

constexpr int kLabels = 100;
constexpr uint32_t kFirstEmoji = 0x1F400;

struct EmojiPackage {
  EmojiPackage() {
    std::string items;
    for (int i = 0; i < 300; ++i)
      items += fmt::format(R"({}{{ "id": "e{}", "name": "{:x}", "type": "image", "width": 24, "height": 24 }})",
                           i ? "," : "", i, kFirstEmoji + static_cast<uint32_t>(i));
    gui::UIPackage::AddPackage(fmt::format(R"({{ "id": "em01", "name": "emoji", "items": [{}] }})", items),
                               [](std::string_view, gui::PackageItemType) -> engine::Object* { return nullptr; });
  }
  engine::Engine engine;
};

EmojiPackage& Package() {
  static EmojiPackage package;
  return package;
}

// A chat line of label i: a few words and three emoji tags of the package.
std::string LabelText(int i, bool tags) {
  std::string text = fmt::format("player {} says hello to the harbour", i);
  if (tags)
    for (int k = 0; k < 3; ++k) text += fmt::format(" [:{:x}]", kFirstEmoji + static_cast<uint32_t>((i * 7 + k * 97) % 300));
  return text;
}

void BM_PlainLabelsBaseline(benchmark::State& state) {
  Package();
  std::vector<std::string> texts;
  for (int i = 0; i < kLabels; ++i) texts.push_back(LabelText(i, false));
  for (auto _ : state) {
    std::vector<std::unique_ptr<gui::UIObject>> labels;
    labels.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
      auto label = gui::UIObjectFactory::NewObject("text");
      label->SetSize(300, 60);
      static_cast<gui::TextField&>(*label).setText(texts[static_cast<size_t>(i)]);
      labels.push_back(std::move(label));
    }
    benchmark::DoNotOptimize(labels);
  }
}
BENCHMARK(BM_PlainLabelsBaseline);

void BM_RichLabelsWithEmoji(benchmark::State& state) {
  Package();
  std::vector<std::string> texts;
  for (int i = 0; i < kLabels; ++i) texts.push_back(LabelText(i, true));
  for (auto _ : state) {
    std::vector<std::unique_ptr<gui::UIObject>> labels;
    labels.reserve(kLabels);
    for (int i = 0; i < kLabels; ++i) {
      auto label = gui::UIObjectFactory::NewObject("richtext");
      auto& field = static_cast<gui::RichTextField&>(*label);
      field.emojies = gui::EmojiParser::inst().SharedTable();
      label->SetSize(300, 60);
      field.setText(gui::EmojiParser::inst().Parse(texts[static_cast<size_t>(i)]));
      labels.push_back(std::move(label));
    }
    benchmark::DoNotOptimize(labels);
  }
}
BENCHMARK(BM_RichLabelsWithEmoji);

}  // namespace

BENCHMARK_MAIN();
