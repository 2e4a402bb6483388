// The sea map's path search: a flood of a 399 x 399 grid (half size 200) with 30%
// obstacles and an end walled in, so every reachable cell is discovered before the
// answer; a long path across open sea on the same size; 1,000 short searches on a
// 63 x 63 map; and the literal list-based search on a 99 x 99 flood beside the fast
// one. The baseline in the same run is a plain breadth-first flood over the same
// cells and bitmaps: compare the flood with it (the machine is shared).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/world/SeaPathReference.h"
#include "world/sea/SeaPathSearch.h"

namespace {

using world::Cell;

struct Sea {
  int half = 0;
  std::vector<Cell> obstacles;
  Cell start{0, 0};
  Cell end{0, 0};
};

// Random obstacles at the given density; the start (0, 0) is open and the end near
// the top right corner is open but ringed by obstacles.
Sea WalledSea(int half, double density, unsigned seed) {
  Sea sea;
  sea.half = half;
  sea.end = {half - 3, half - 3};
  std::mt19937 rng(seed);
  std::bernoulli_distribution blocked(density);
  for (int y = 1 - half; y < half; ++y)
    for (int x = 1 - half; x < half; ++x) {
      Cell c{x, y};
      bool nearEnd = std::abs(x - sea.end.x) <= 1 && std::abs(y - sea.end.y) <= 1;
      if (c == sea.start || c == sea.end) continue;
      if (nearEnd || blocked(rng)) sea.obstacles.push_back(c);
    }
  return sea;
}

void Load(world::SeaPathSearch& search, const Sea& sea) {
  search.SetGrid(sea.half, sea.half);
  search.ClearObstacles();
  for (Cell c : sea.obstacles) search.AddObstacle(c);
}

void BM_SeaFloodNoPath(benchmark::State& state) {
  const Sea sea = WalledSea(static_cast<int>(state.range(0)), 0.30, 7);
  world::SeaPathSearch search;
  Load(search, sea);
  for (auto _ : state) benchmark::DoNotOptimize(search.Search(sea.start, sea.end));
  if (search.Search(sea.start, sea.end)) state.SkipWithError("the end was reached");
  state.counters["cells"] = static_cast<double>(search.discoveredCount());
}
BENCHMARK(BM_SeaFloodNoPath)->Arg(200)->Arg(50)->Unit(benchmark::kMillisecond);

// Breadth-first over the same cells: a bitmap of blocked and seen cells, a ring of
// cell indexes, the eight neighbours; no costs, parents or heap.
void BM_SeaBfsFloodBaseline(benchmark::State& state) {
  const Sea sea = WalledSea(static_cast<int>(state.range(0)), 0.30, 7);
  const int side = 2 * sea.half - 1;
  const size_t cells = static_cast<size_t>(side) * side;
  std::vector<std::uint64_t> blocked((cells + 63) / 64), seen(blocked.size());
  auto index = [&](Cell c) { return static_cast<std::uint32_t>((c.y + sea.half - 1) * side + (c.x + sea.half - 1)); };
  for (Cell c : sea.obstacles) blocked[index(c) >> 6] |= std::uint64_t{1} << (index(c) & 63);
  std::vector<std::uint32_t> queue(cells);
  size_t reached = 0;
  for (auto _ : state) {
    seen = blocked;
    size_t head = 0, tail = 0;
    auto push = [&](std::uint32_t n) {
      if ((seen[n >> 6] >> (n & 63)) & 1u) return;
      seen[n >> 6] |= std::uint64_t{1} << (n & 63);
      queue[tail++] = n;
    };
    push(index(sea.start));
    while (head < tail) {
      std::uint32_t cur = queue[head++];
      int x = static_cast<int>(cur % side), y = static_cast<int>(cur / side);
      bool up = y + 1 < side, down = y > 0, left = x > 0, right = x + 1 < side;
      if (up) push(cur + side);
      if (up && left) push(cur + side - 1);
      if (up && right) push(cur + side + 1);
      if (right) push(cur + 1);
      if (left) push(cur - 1);
      if (down) push(cur - side);
      if (down && left) push(cur - side - 1);
      if (down && right) push(cur - side + 1);
    }
    reached = tail;
    benchmark::DoNotOptimize(reached);
  }
  state.counters["cells"] = static_cast<double>(reached);
}
BENCHMARK(BM_SeaBfsFloodBaseline)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SeaOpenLongPath(benchmark::State& state) {
  const int half = static_cast<int>(state.range(0));
  world::SeaPathSearch search;
  search.SetGrid(half, half);
  const Cell start{1 - half, 1 - half}, end{half - 1, half / 2};
  for (auto _ : state) benchmark::DoNotOptimize(search.Search(start, end));
  state.counters["steps"] = static_cast<double>(search.Path().size() - 1);
  state.counters["cells"] = static_cast<double>(search.discoveredCount());
}
BENCHMARK(BM_SeaOpenLongPath)->Arg(200)->Unit(benchmark::kMicrosecond);

// 1,000 taps within 8 cells of the ship on a 63 x 63 map with 20% obstacles.
void BM_SeaShortSearches(benchmark::State& state) {
  const int half = 32;
  Sea sea = WalledSea(half, 0.20, 11);
  world::SeaPathSearch search;
  Load(search, sea);
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> coordinate(1 - half, half - 1), offset(-8, 8);
  std::vector<std::pair<Cell, Cell>> taps;
  while (taps.size() < 1000) {
    Cell from{coordinate(rng), coordinate(rng)};
    Cell to{std::clamp(from.x + offset(rng), 1 - half, half - 1), std::clamp(from.y + offset(rng), 1 - half, half - 1)};
    taps.emplace_back(from, to);
  }
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (auto [from, to] : taps) found += search.Search(from, to);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found;
}
BENCHMARK(BM_SeaShortSearches)->Unit(benchmark::kMillisecond);

void BM_SeaReferenceFloodNoPath(benchmark::State& state) {
  const Sea sea = WalledSea(static_cast<int>(state.range(0)), 0.30, 7);
  world::reference::SeaPathReference ref;
  ref.mapWidth = ref.mapHeight = sea.half;
  ref.obstacle = sea.obstacles;
  for (auto _ : state) benchmark::DoNotOptimize(ref.AStarSearchPath(sea.start, sea.end));
  state.counters["cells"] = static_cast<double>(ref.hadSearch.size());
}
BENCHMARK(BM_SeaReferenceFloodNoPath)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
BENCHMARK_MAIN();
