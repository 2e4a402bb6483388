// The UI extensions' per-frame costs: the scratch card's read-back and count at a
// stroke's end and one brush pass per move, at 512x512 and 1024x1024; the camera
// blur at 1280x720 and 1920x1080. Each runs beside a baseline in the same program
// (a plain copy of the same pixels), so the ratio holds on a busy machine.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/assets/Assets.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/render/RenderTexture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Stage.h"
#include "ui/BlurBox.h"
#include "ui/ExDrawImage.h"
#include "ui/Registration.h"

namespace {

class CoverLoader final : public gui::Loader {
 public:
  std::shared_ptr<gui::NTexture> cover;

 protected:
  void LoadExternal() override { OnExternalLoadSuccess(cover); }
};

struct Card {
  engine::Engine engine;
  ExDrawImage* card = nullptr;

  explicit Card(int side) {
    engine::ImageRGBA8 pixels(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) pixels.At(x, y)[3] = (x + y) % 7 ? 255 : 0;
    auto* texture = engine.Adopt(std::make_unique<engine::Texture2D>("cover", std::move(pixels)));
    card = static_cast<ExDrawImage*>(gui::Stage::inst().Keep(std::make_unique<ExDrawImage>()));
    card->SetSize(static_cast<float>(side), static_cast<float>(side));
    auto loader = std::make_unique<CoverLoader>();
    loader->setName("icon");
    loader->SetSize(static_cast<float>(side), static_cast<float>(side));
    loader->cover = std::make_shared<gui::NTexture>(texture);
    auto* raw = gui::Stage::inst().Keep(std::move(loader));
    card->AddChild(raw);
    static_cast<gui::Loader*>(raw)->setUrl("cover");
    auto* brush = engine.Adopt(std::make_unique<engine::Material>("Tessaro/BrushStamp"));
    brush->SetFloat("_Radius", 0.05f);
    card->InitMark(0.9f, "", {}, brush);
    card->InitData();
    // Half the card rubbed, so the count has work on both branches.
    auto& mask = card->_renderTexture->image();
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side / 2; ++x) mask.At(x, y)[0] = 255;
  }
};

void BM_ScratchReadBackAndCount(benchmark::State& state) {
  Card card(static_cast<int>(state.range(0)));
  float share = 0;
  for (auto _ : state) benchmark::DoNotOptimize(share = card.card->percent());
  state.counters["share"] = share;
}

void BM_ScratchBrushPass(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  Card card(side);
  float x = 0;
  for (auto _ : state) {
    card.card->Paint({x, static_cast<float>(side) * 0.5f});
    x = x + 7 > static_cast<float>(side) ? 0 : x + 7;
  }
}

// The same number of mask pixels copied once: what any read-back costs at least.
void BM_ScratchBaseline(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(0)) * 4;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}

struct Frame {
  engine::Engine engine;
  engine::RenderTexture* source = nullptr;
  engine::RenderTexture* destination = nullptr;
  BlurBox* blur = nullptr;

  Frame(int w, int h) {
    Tessaro::RegisterUiComponents();
    source = engine.Adopt(std::make_unique<engine::RenderTexture>(w, h, 24));
    destination = engine.Adopt(std::make_unique<engine::RenderTexture>(w, h, 24));
    auto& pixels = source->image().pixels;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31);
    blur = engine.CreateSceneObject("camera")->AddComponent<BlurBox>();
    engine.Tick(0.016f);  // finds the shader
  }
};

void BM_Blur(benchmark::State& state) {
  Frame frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    frame.blur->OnRenderImage(frame.source, frame.destination);
    frame.engine.Tick(0);  // returns the frame's temporaries, as every frame does
  }
}

void BM_BlurBaseline(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_ScratchReadBackAndCount)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchBrushPass)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScratchBaseline)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Blur)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurBaseline)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
