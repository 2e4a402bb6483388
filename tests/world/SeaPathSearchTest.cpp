#include "world/sea/SeaPathSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"
#include "tests/world/SeaPathReference.h"
#include "world/sea/SeaGridDump.h"

namespace world {
void PrintTo(Cell c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ")"; }
}  // namespace world

namespace {

using world::Cell;
using world::DumpSeaGrid;
using world::SeaPathSearch;
using world::reference::SeaPathReference;

struct Grid {
  int w, h;
  std::vector<Cell> obstacles;
};

void Load(SeaPathSearch& search, const Grid& grid) {
  search.SetGrid(grid.w, grid.h);
  search.ClearObstacles();
  for (Cell c : grid.obstacles) search.AddObstacle(c);
}

SeaPathReference Reference(const Grid& grid) {
  SeaPathReference ref;
  ref.mapWidth = grid.w;
  ref.mapHeight = grid.h;
  ref.obstacle = grid.obstacles;
  return ref;
}

std::vector<Cell> StartFirst(std::vector<Cell> path) {
  std::reverse(path.begin(), path.end());
  return path;
}

TEST(SeaPathSearch, FindsTheseExactCells) {
  struct Case {
    const char* name;
    Grid grid;
    Cell start, end;
    std::vector<Cell> path;  // start first
  };
  const Case cases[] = {
      {"straight along a row", {10, 10, {}}, {0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {"diagonal first", {10, 10, {}}, {0, 0}, {3, 2}, {{0, 0}, {1, 1}, {2, 2}, {3, 2}}},
      {"round a wall, cutting no corner it need not",
       {10, 10, {{1, -1}, {1, 0}, {1, 1}}},
       {0, 0},
       {3, 0},
       {{0, 0}, {0, 1}, {1, 2}, {2, 1}, {3, 0}}},
      // (0,1) and (1,0) tie at f 5; (0,1) holds slot 0, freed by the start, and wins.
      // Then (0,2) takes slot 0 again and beats (1,0) in slot 2. First-inserted-first
      // would go (1,0), (2,1), (2,2) instead.
      {"ties go to the lowest slot, freed slots first",
       {4, 4, {{1, 1}, {1, 2}}},
       {0, 0},
       {2, 3},
       {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {2, 3}}},
      // Settled on discovery with a Manhattan estimate: 6 steps where 5 would do.
      {"not the shortest",
       {6, 6, {{-2, -2}}},
       {0, 0},
       {-4, -5},
       {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}, {-4, -3}, {-4, -4}, {-4, -5}}},
      {"the start is the end, even on an obstacle", {3, 3, {{1, 1}}}, {1, 1}, {1, 1}, {{1, 1}}},
      // A ship on the border: only the coordinates a step changes are tested.
      {"a start off the grid walks its border column", {10, 10, {}}, {10, 0}, {10, 3}, {{10, 0}, {10, 1}, {10, 2}, {10, 3}}},
  };
  SeaPathSearch search;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(search, c.grid);
    ASSERT_TRUE(search.Search(c.start, c.end));
    EXPECT_EQ(StartFirst(search.Path()), c.path)
        << DumpSeaGrid(c.grid.w, c.grid.h, c.grid.obstacles, {}, search.Path());
    EXPECT_EQ(search.Parent(c.start), c.start);

    SeaPathReference ref = Reference(c.grid);
    ASSERT_TRUE(ref.AStarSearchPath(c.start, c.end));
    EXPECT_EQ(StartFirst(ref.Path(c.start, c.end)), c.path);
  }
}

TEST(SeaPathSearch, EndsItCannotReachAnswerFalse) {
  // (4,4) is open but walled in; the start's side floods before the answer.
  const std::vector<Cell> ring = {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}};
  struct Case {
    const char* name;
    Grid grid;
    Cell end;
    bool floods;
  };
  const Case cases[] = {
      {"on the border", {10, 10, {}}, {10, 0}, false},
      {"beyond the border", {10, 10, {}}, {0, -25}, false},
      {"on an obstacle", {10, 10, {{3, 0}, {3, 0}}}, {3, 0}, false},
      {"walled in", {10, 10, ring}, {4, 4}, true},
  };
  SeaPathSearch search;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(search, c.grid);
    EXPECT_FALSE(search.Search({0, 0}, c.end));
    EXPECT_TRUE(search.Path().empty());
    EXPECT_FALSE(search.Parent(c.end));
    SeaPathReference ref = Reference(c.grid);
    EXPECT_FALSE(ref.AStarSearchPath({0, 0}, c.end));
    if (c.floods) {
      EXPECT_EQ(search.discoveredCount(), ref.hadSearch.size());
      EXPECT_EQ(search.discoveredCount(), 19u * 19u - ring.size() - 1);
    }
  }
}

TEST(SeaPathSearch, AStartTooFarOffTheGridIsRefused) {
  std::vector<std::string> errors;
  int sink = engine::Log::AddSink([&](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
  });
  SeaPathSearch search;
  search.SetGrid(10, 10);
  EXPECT_FALSE(search.Search({20'000'000, 0}, {0, 0}));
  engine::Log::RemoveSink(sink);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("more than 16777216 cells"), std::string::npos) << errors[0];
  // The same object searches normally afterwards.
  EXPECT_TRUE(search.Search({0, 0}, {3, 0}));
}

// Random grids of up to 63 x 63 cells with 0 to 40% obstacles (border cells and
// repeats included), searched one after another on one object so its buffers are
// reused across sizes; starts mostly inside, sometimes on or past the border.
TEST(SeaPathSearch, MatchesTheLiteralSearchCellForCell) {
  std::mt19937 rng(20240607);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  SeaPathSearch search;
  int found = 0, flooded = 0;
  for (int round = 0; round < 400; ++round) {
    Grid grid{uniform(1, 32), uniform(1, 32), {}};
    const double density = uniform(0, 40) / 100.0;
    for (int x = -grid.w; x <= grid.w; ++x)
      for (int y = -grid.h; y <= grid.h; ++y)
        if (std::bernoulli_distribution(density)(rng)) {
          grid.obstacles.push_back({x, y});
          if (uniform(0, 20) == 0) grid.obstacles.push_back({x, y});
        }
    std::shuffle(grid.obstacles.begin(), grid.obstacles.end(), rng);
    Load(search, grid);
    SeaPathReference ref = Reference(grid);

    for (int pair = 0; pair < 3; ++pair) {
      auto pick = [&](int margin) {
        return Cell{uniform(-grid.w + 1 - margin, grid.w - 1 + margin), uniform(-grid.h + 1 - margin, grid.h - 1 + margin)};
      };
      Cell start = pick(uniform(0, 5) == 0 ? 2 : 0);
      Cell end = uniform(0, 10) == 0 ? start : pick(uniform(0, 5) == 0 ? 2 : 0);
      SCOPED_TRACE(testing::Message() << "round " << round << ": " << grid.w << " x " << grid.h << " from ("
                                      << start.x << ", " << start.y << ") to (" << end.x << ", " << end.y << ")");
      bool fast = search.Search(start, end);
      bool literal = ref.AStarSearchPath(start, end);
      ASSERT_EQ(fast, literal) << DumpSeaGrid(grid.w, grid.h, grid.obstacles, {}, std::vector<Cell>{end, start});
      if (fast) {
        ++found;
        ASSERT_EQ(search.Path(), ref.Path(start, end))
            << DumpSeaGrid(grid.w, grid.h, grid.obstacles, {}, search.Path());
      }
      // Unless it answered at once, every discovered cell has the same parent.
      if (search.discoveredCount() == 0) continue;
      ++flooded;
      ASSERT_EQ(search.discoveredCount(), ref.hadSearch.size());
      for (Cell c : ref.hadSearch) ASSERT_EQ(search.Parent(c), ref.GetPathData(c));
    }
  }
  // The random cases must cover a found path, a flood that fails and an early false.
  EXPECT_GT(found, 600);
  EXPECT_GT(flooded - found, 30);
  EXPECT_GT(1200 - flooded, 100);
}

TEST(SeaGridDump, DrawsObstaclesStopsAndThePath) {
  const std::vector<Cell> obstacles = {{1, -1}, {1, 0}, {1, 1}, {3, 3}};
  SeaPathSearch search;
  search.SetGrid(4, 4);
  for (Cell c : obstacles) search.AddObstacle(c);
  ASSERT_TRUE(search.Search({0, 0}, {3, 0}));
  const std::vector<Cell> stops = {{-2, -2}, {2, 1}};
  EXPECT_EQ(DumpSeaGrid(4, 4, obstacles, stops, search.Path()),
            " 3 ......#\n"
            " 2 ....*..\n"
            " 1 ...*#!.\n"
            " 0 ...S#.E\n"
            "-1 ....#..\n"
            "-2 .!.....\n"
            "-3 .......\n"
            "   x -3..3\n");
  // A start on the border widens the picture; no cells and no path draw nothing.
  EXPECT_EQ(DumpSeaGrid(2, 1, {}, {}, std::vector<Cell>{{0, 0}, {2, 0}}), "0 .E.S\n  x -1..2\n");
  EXPECT_EQ(DumpSeaGrid(0, 5, obstacles, stops, {}), "");
}

}  // namespace
