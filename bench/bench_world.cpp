// The engine's own costs under the world: one physics step with 200 and 800 moving
// bodies (a racing field: a pair in contact per lane neighbour), beside the same
// sort-and-sweep over plain arrays; and one frame of a 5,000-node scene with no
// work, bare and with an empty behaviour per node, beside a plain loop of virtual
// calls over 5,000 objects. Compare each host figure with its baseline in the same
// run (the machine is shared).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/Collider2D.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

constexpr int kLanes = 8;

// Car i sits in lane i % 8, 1.5 units behind the previous car of its lane; cars
// are 1.6 long, so each touches its lane neighbours.
Vector2 CarPlace(int i) { return {static_cast<float>(i % kLanes) * 1.2f - 4.2f, static_cast<float>(i / kLanes) * 1.5f}; }

struct Contacts : Component {
  int begins = 0;
  void OnCollisionEnter2D(const std::shared_ptr<const Collision2D>&) override { ++begins; }
};

void BM_PhysicsStep(benchmark::State& state) {
  Log::SetStderrEnabled(false);
  Engine engine;
  const int n = static_cast<int>(state.range(0));
  std::vector<Rigidbody2D*> bodies;
  SceneObject* road = engine.CreateSceneObject("road");
  for (int side : {-1, 1}) {
    SceneObject* edge = engine.CreateSceneObject("edge", road);
    edge->setTag("Track");
    edge->transform()->setPosition({side * 5.5f, 0, 0});
    edge->AddComponent<BoxCollider2D>()->setSize({1, 10000});
  }
  for (int i = 0; i < n; ++i) {
    SceneObject* car = engine.CreateSceneObject("car", road);
    Vector2 p = CarPlace(i);
    car->transform()->setPosition({p.x, p.y, 0});
    bodies.push_back(car->AddComponent<Rigidbody2D>());
    car->AddComponent<BoxCollider2D>()->setSize({0.8f, 1.6f});
    car->AddComponent<Contacts>();
  }
  engine.physics().PhysicsStep();
  float wobble = 0.01f;
  for (auto _ : state) {
    wobble = -wobble;
    for (auto* body : bodies) {
      Vector2 p = body->position();
      body->MovePosition({p.x + wobble, p.y});
    }
    engine.physics().PhysicsStep();
  }
  state.counters["contacts"] = static_cast<double>(engine.physics().Contacts().size());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStep)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// The same boxes, moves and sort-and-sweep over flat arrays: the floor under the step.
void BM_BaselineSweep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct Box {
    float x, y, hw, hh;
  };
  struct Aabb {
    float x0, y0, x1, y1;
    int id;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < n; ++i) boxes.push_back({CarPlace(i).x, CarPlace(i).y, 0.4f, 0.8f});
  std::vector<Aabb> aabbs(static_cast<size_t>(n));
  std::vector<std::pair<int, int>> pairs;
  float wobble = 0.01f;
  for (auto _ : state) {
    wobble = -wobble;
    for (int i = 0; i < n; ++i) {
      Box& b = boxes[static_cast<size_t>(i)];
      b.x += wobble;
      aabbs[static_cast<size_t>(i)] = {b.x - b.hw, b.y - b.hh, b.x + b.hw, b.y + b.hh, i};
    }
    std::sort(aabbs.begin(), aabbs.end(), [](const Aabb& p, const Aabb& q) { return p.x0 < q.x0; });
    pairs.clear();
    for (size_t i = 0; i < aabbs.size(); ++i)
      for (size_t j = i + 1; j < aabbs.size() && aabbs[j].x0 <= aabbs[i].x1; ++j)
        if (aabbs[j].y0 <= aabbs[i].y1 && aabbs[i].y0 <= aabbs[j].y1)
          pairs.emplace_back(std::min(aabbs[i].id, aabbs[j].id), std::max(aabbs[i].id, aabbs[j].id));
    std::sort(pairs.begin(), pairs.end());
    benchmark::DoNotOptimize(pairs.data());
  }
  state.counters["contacts"] = static_cast<double>(pairs.size());
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BaselineSweep)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

struct Idle : Component {
  void Update() override {}
};

// 50 roots, each with 9 children of 10 children: 5,000 nodes. A frame of 1/30 s
// holds one fixed step.
void BM_EngineFrame(benchmark::State& state) {
  Log::SetStderrEnabled(false);
  Engine engine;
  const bool behaviours = state.range(0) != 0;
  int nodes = 0;
  auto add = [&](SceneObject* parent) {
    SceneObject* o = engine.CreateSceneObject("node", parent);
    if (behaviours) o->AddComponent<Idle>();
    ++nodes;
    return o;
  };
  for (int r = 0; r < 50; ++r) {
    SceneObject* root = add(nullptr);
    for (int c = 0; c < 9; ++c) {
      SceneObject* child = add(root);
      for (int g = 0; g < 10; ++g) add(child);
    }
  }
  engine.Tick(1.0f / 30);
  for (auto _ : state) engine.Tick(1.0f / 30);
  state.counters["ns/node"] =
      benchmark::Counter(static_cast<double>(nodes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
  state.SetLabel(behaviours ? "one empty behaviour per node" : "bare nodes");
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Three virtual calls per object (update, fixed update, late update), the least a
// frame loop over 5,000 behaviours can cost.
void BM_BaselineVirtualCalls(benchmark::State& state) {
  struct Base {
    virtual ~Base() = default;
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
  };
  struct Leaf : Base {
    int n = 0;
    void Update() override { benchmark::DoNotOptimize(++n); }
  };
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < 5000; ++i) objects.push_back(std::make_unique<Leaf>());
  for (auto _ : state) {
    for (auto& o : objects) o->FixedUpdate();
    for (auto& o : objects) o->Update();
    for (auto& o : objects) o->LateUpdate();
  }
}
BENCHMARK(BM_BaselineVirtualCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
