// Bundle loading: opening a bundle and loading its assets, resolving a dependency
// chain through the resource manager, and loading a large object template.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "resources/detail/ResourceCore.h"
#include <filesystem>
#include <random>

namespace {

// A scratch folder for the bundles of one benchmark.
struct Scratch {
  // The random suffix keeps benchmarks running at the same time out of each other's folders.
  Scratch() : root(std::filesystem::temp_directory_path() / ("tessaro-bench-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(root);
  }
  ~Scratch() {
    // The error_code overload reports a failed removal through ec, where the plain one would throw
    // out of a destructor and end the process.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string str() const { return root.string(); }
  const std::filesystem::path& path() const { return root; }
  std::filesystem::path root;
};

// Gives the resource core the component it is constructed with, so a scene object can own both.
class Host : public engine::Component {
 public:
  Tessaro::ResourceCore core{*this};
};

engine::ApplicationInfo Folders(const Scratch& dir) {
  engine::ApplicationInfo info;
  info.persistentDataPath = dir.str() + "/persistent";
  info.streamingAssetsPath = dir.str() + "/streaming";
  return info;
}

// Times a full round of opening the bundle, loading 100 assets and unloading. The folder is
// declared before the engine, so it is removed only after the engine is gone.
void OpenAndLoadHundredAssets(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Scratch dir;
  engine::AssetBundleWriter w("bench/small");
  engine::ImageRGBA8 image(8, 8);
  for (int i = 0; i < 100; ++i) {
    auto name = "asset" + std::to_string(i);
    // Odd numbers become text and even ones textures, 50 of each.
    if (i % 2)
      w.AddText(name, std::string(200, 'x'));
    else
      w.AddTexture(name, image);
  }
  const auto path = dir.path() / "bench/small";
  w.WriteTo(path);
  engine::Engine engine(Folders(dir));
  for (auto _ : state) {
    auto* bundle = engine::AssetBundle::LoadFromFile(path);
    for (int i = 0; i < 100; ++i)
      benchmark::DoNotOptimize(bundle->LoadAsset("asset" + std::to_string(i), engine::AssetType::Of<engine::Object>()));
    bundle->Unload(true);
    engine.Tick(0.02f);  // frees what the unload destroyed
  }
  state.SetItemsProcessed(state.iterations() * 100);
  // The inverted rate is seconds per asset: 1,000 iterations in 2 s load 100,000 assets, which
  // gives 20 microseconds.
  state.counters["per_asset"] = benchmark::Counter(static_cast<double>(state.iterations()) * 100,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(OpenAndLoadHundredAssets)->Unit(benchmark::kMicrosecond);

// Times loading the top bundle of a dependency chain through the resource core, with the engine
// ticks it waits for. Writing the bundles and reading the manifest happen before the timed loop.
void ResolveThreeLevelChain(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Scratch dir;
  // ui/low is needed twice, directly by ui/top and again through ui/mid, so the chain also covers
  // a shared dependency.
  const std::vector<std::pair<std::string, std::vector<std::string>>> chain = {
      {"ui/top", {"ui/low", "ui/mid"}}, {"ui/mid", {"ui/low"}}, {"ui/low", {}}};
  std::vector<engine::AssetBundleManifest::Entry> entries;
  for (auto& [name, deps] : chain) {
    engine::AssetBundleWriter w(name);
    // Dropping the three characters of "ui/" leaves the asset name, so "ui/top" holds "top", the
    // name the load below asks for.
    w.AddTemplate(name.substr(3), {{"name", name}});
    w.WriteTo(dir.str() + "/streaming/" + name);
    // One list serves both fields because it is already complete: ui/top names ui/low as well as
    // ui/mid.
    entries.push_back({name, engine::Hash128::Compute(name), deps, deps});
  }
  engine::AssetBundleWriter manifest("StreamingAssets");
  manifest.AddManifest(entries);
  manifest.WriteTo(dir.str() + "/streaming/StreamingAssets");

  engine::Engine engine(Folders(dir));
  auto* host = engine.CreateSceneObject("host")->AddComponent<Host>();
  bool ready = false;
  host->core.Initialize("StreamingAssets", std::function<void()>([&] { ready = true; }));
  for (int i = 0; i < 100 && !ready; ++i) engine.Tick(0.02f);
  int frames = 0;
  for (auto _ : state) {
    bool done = false;
    // A null bundle leaves done false, so a failed load uses up its 100 ticks and then ends the
    // benchmark with an error.
    host->core.assets().LoadPrefab("ui/top", {"top"}, Tessaro::BundleLoadCallback([&](engine::AssetBundle* b, auto&, auto&) {
                                     done = b != nullptr;
                                   }));
    for (int i = 0; i < 100 && !done; ++i) {
      engine.Tick(0.02f);
      ++frames;
    }
    if (!done) {
      state.SkipWithError("the chain did not load");
      break;
    }
    // Releases the top bundle so that the next round has to load it again.
    host->core.registry().UnloadAssetBundle("ui/top", true);
  }
  // Divides the ticks by the iterations: 300 ticks over 100 rounds show as 3 frames per load.
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ResolveThreeLevelChain)->Unit(benchmark::kMicrosecond);

// Builds the tree depth first, with the remaining budget shared by reference across the recursion.
// Each call makes one node and takes one from the budget, so the names count down: n200 is the
// root and n199 its first child.
nlohmann::json Tree(int& budget, int depth) {
  nlohmann::json node = {{"name", "n" + std::to_string(budget)}, {"position", {1, 2, 3}}, {"children", nlohmann::json::array()}};
  budget -= 1;
  // Four children per node and depths 0 to 5 leave room for 1,365 nodes, so a budget of 200 runs
  // out first and gives exactly 200. The first child's subtree alone could hold 341, so the root
  // ends up with a single child.
  for (int i = 0; i < 4 && budget > 0 && depth < 5; ++i) node["children"].push_back(Tree(budget, depth + 1));
  return node;
}

void LoadPrefabOf200Nodes(benchmark::State& state) {
  engine::Log::SetStderrEnabled(false);
  Scratch dir;
  int budget = 200;
  engine::AssetBundleWriter w("model/big");
  w.AddTemplate("big@big", Tree(budget, 0));  // the URI's asset name keeps the group name
  w.WriteTo(dir.str() + "/streaming/model/big");
  engine::Engine engine(Folders(dir));
  auto* host = engine.CreateSceneObject("host")->AddComponent<Host>();
  for (auto _ : state) {
    engine::SceneObject* got = nullptr;
    // The mixed-case path in the URI leads to the lower-case bundle model/big written above. The
    // callback may run during a later tick, so got is polled for up to 100 ticks.
    host->core.assets().LoadPrefab("Model/Big@big", [&](engine::SceneObject* o) { got = o; });
    for (int i = 0; i < 100 && !got; ++i) engine.Tick(0.02f);
    if (!got) {
      state.SkipWithError("the template did not load");
      break;
    }
    benchmark::DoNotOptimize(got);
    host->core.registry().UnloadAssetBundle("model/big", true);  // next round builds the tree again
    engine.Tick(0.02f);
  }
}
BENCHMARK(LoadPrefabOf200Nodes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
