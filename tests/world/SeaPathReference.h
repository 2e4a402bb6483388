#pragma once
// The sea path search written out literally, for comparison with the fast one:
// keyed maps whose slots enumerate in order (a new entry takes the most recently
// freed slot, else a new one at the end), lists searched from the front, and an
// open set scanned in full for its lowest estimate. Slow on purpose: quadratic in
// the cells it discovers. Tests and benchmarks only.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "world/sea/Cell.h"

namespace world::reference {

template <typename K, typename V>
class SlotKeyedMap {
 public:
  V* Find(const K& key) {
    for (Slot& slot : slots_)
      if (slot.used && slot.key == key) return &slot.value;
    return nullptr;
  }
  void Set(const K& key, const V& value) {
    if (V* found = Find(key)) {
      *found = value;
      return;
    }
    size_t at = slots_.size();
    if (!free_.empty()) {
      at = free_.back();
      free_.pop_back();
    } else {
      slots_.emplace_back();
    }
    slots_[at] = {true, key, value};
  }
  void Remove(const K& key) {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].used && slots_[i].key == key) {
        slots_[i].used = false;
        free_.push_back(i);
        return;
      }
  }
  bool Empty() const {
    return std::none_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; });
  }
  template <typename F>
  void ForEach(F f) const {
    for (const Slot& slot : slots_)
      if (slot.used) f(slot.key, slot.value);
  }
  void Clear() {
    slots_.clear();
    free_.clear();
  }

 private:
  struct Slot {
    bool used = false;
    K key{};
    V value{};
  };
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
};

class SeaPathReference {
 public:
  int mapWidth = 0;
  int mapHeight = 0;
  std::vector<Cell> obstacle;
  SlotKeyedMap<Cell, int> search;
  SlotKeyedMap<Cell, int> cost;
  SlotKeyedMap<Cell, Cell> pathSave;
  std::vector<Cell> hadSearch;

  void ClearSearchPath() {
    search.Clear();
    cost.Clear();
    pathSave.Clear();
    hadSearch.clear();
  }

  static int GetHeuristic(Cell a, Cell b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

  Cell GetShortestPos() {
    Cell best{0, 0};
    int value = 2147483647;
    search.ForEach([&](Cell key, int f) {
      if (f < value) {
        best = key;
        value = f;
      }
    });
    search.Remove(best);
    return best;
  }

  std::vector<Cell> GetNeighbors(Cell t) {
    std::vector<Cell> out;
    auto add = [&](bool inside, Cell c) {
      if (inside && std::find(obstacle.begin(), obstacle.end(), c) == obstacle.end()) out.push_back(c);
    };
    const int x = t.x, y = t.y, w = mapWidth, h = mapHeight;
    add(y + 1 < h, {x, y + 1});
    add(y + 1 < h && x - 1 > -w, {x - 1, y + 1});
    add(y + 1 < h && x + 1 < w, {x + 1, y + 1});
    add(x + 1 < w, {x + 1, y});
    add(x - 1 > -w, {x - 1, y});
    add(y - 1 > -h, {x, y - 1});
    add(y - 1 > -h && x - 1 > -w, {x - 1, y - 1});
    add(y - 1 > -h && x + 1 < w, {x + 1, y - 1});
    return out;
  }

  bool AStarSearchPath(Cell start, Cell end) {
    ClearSearchPath();
    search.Set(start, GetHeuristic(start, end));
    cost.Set(start, 0);
    hadSearch.push_back(start);
    pathSave.Set(start, start);
    while (!search.Empty()) {
      Cell cur = GetShortestPos();
      if (cur == end) break;
      for (Cell n : GetNeighbors(cur)) {
        if (std::find(hadSearch.begin(), hadSearch.end(), n) != hadSearch.end()) continue;
        int g = *cost.Find(cur) + 1;
        cost.Set(n, g);
        search.Set(n, g + GetHeuristic(n, end));
        pathSave.Set(n, cur);
        hadSearch.push_back(n);
      }
    }
    return pathSave.Find(end) != nullptr;
  }

  Cell GetPathData(Cell key) { return *pathSave.Find(key); }

  // End back to start, each cell once (what the fast search's Path gives).
  std::vector<Cell> Path(Cell start, Cell end) {
    std::vector<Cell> path;
    for (Cell c = end; !(c == start); c = GetPathData(c)) path.push_back(c);
    path.push_back(start);
    return path;
  }
};

}  // namespace world::reference
