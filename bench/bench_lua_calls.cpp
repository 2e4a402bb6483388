// The binding layer against the raw LuaJIT C API, in the same process:
//   host → Lua: a resolved lua::Function, and a call by name, against
//   lua_getglobal + lua_pcall;
//   Lua → host: a method bound with lua::Class against a hand-written lua_CFunction.
// Target: the layer costs at most twice the raw path.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/lua/Class.h"
#include "platform/lua/State.h"

namespace {

constexpr int kCallsPerLoop = 1000;

const std::string& Text64() {
  static const std::string text(64, 'x');
  return text;
}

void Define(lua::State& state) {
  state.DoString(R"(
    function f(a, b, c, s) return a + b + c + #s end
    function loop(obj, n) local total = 0 for i = 1, n do total = obj:Add(1) end return total end
    function loopStatic(add, n) local total = 0 for i = 1, n do total = add(i) end return total end
  )",
                 "bench");
}

void HostToLuaRaw(benchmark::State& bench) {
  lua::State state;
  Define(state);
  lua_State* L = state.raw();
  const std::string& text = Text64();
  for (auto _ : bench) {
    lua_getglobal(L, "f");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushnumber(L, 3);
    lua_pushlstring(L, text.data(), text.size());
    if (lua_pcall(L, 4, 1, 0) != 0) bench.SkipWithError(lua_tostring(L, -1));
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
}
BENCHMARK(HostToLuaRaw);

void HostToLuaFunction(benchmark::State& bench) {
  lua::State state;
  Define(state);
  lua::Function f = *state.GetFunction("f");
  const std::string& text = Text64();
  for (auto _ : bench) benchmark::DoNotOptimize(f.Call<double>(1, 2.5, 3, text));
}
BENCHMARK(HostToLuaFunction);

// By name, as the host calls script entry points: the lookup, the call and the
// results as host values, every time.
void HostToLuaByName(benchmark::State& bench) {
  lua::State state;
  Define(state);
  const std::string& text = Text64();
  for (auto _ : bench) benchmark::DoNotOptimize(state.CallByName("f", 1, 2.5, 3, text));
}
BENCHMARK(HostToLuaByName);

struct Counter {
  int Add(int n) { return value += n; }
  int value = 0;
};

// What a careful hand-written binding does: check the object and the integer.
int RawAdd(lua_State* L) {
  auto* counter = static_cast<Counter*>(luaL_checkudata(L, 1, "RawCounter"));
  lua_Number n = luaL_checknumber(L, 2);
  if (n != static_cast<int>(n)) return luaL_argerror(L, 2, "integer expected");
  lua_pushnumber(L, counter->Add(static_cast<int>(n)));
  return 1;
}

int RawStaticAdd(lua_State* L) {
  static Counter counter;
  lua_Number n = luaL_checknumber(L, 1);
  if (n != static_cast<int>(n)) return luaL_argerror(L, 1, "integer expected");
  lua_pushnumber(L, counter.Add(static_cast<int>(n)));
  return 1;
}

void RunLoop(benchmark::State& bench, lua::State& state, const char* loop, auto&& pushTarget) {
  lua_State* L = state.raw();
  for (auto _ : bench) {
    lua_getglobal(L, loop);
    pushTarget(L);
    lua_pushnumber(L, kCallsPerLoop);
    if (lua_pcall(L, 2, 1, 0) != 0) bench.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
  }
  bench.counters["per_call"] = benchmark::Counter(static_cast<double>(bench.iterations()) * kCallsPerLoop,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void LuaToHostRawMethod(benchmark::State& bench) {
  lua::State state;
  Define(state);
  lua_State* L = state.raw();
  new (lua_newuserdata(L, sizeof(Counter))) Counter();
  luaL_newmetatable(L, "RawCounter");
  lua_newtable(L);
  lua_pushcfunction(L, &RawAdd);
  lua_setfield(L, -2, "Add");
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "rawCounter");
  RunLoop(bench, state, "loop", [](lua_State* L) { lua_getglobal(L, "rawCounter"); });
}
BENCHMARK(LuaToHostRawMethod);

void LuaToHostBoundMethod(benchmark::State& bench) {
  lua::State state;
  Define(state);
  lua::Class<Counter>(state, "Bench.Counter").Method("Add", &Counter::Add);
  state.Globals().Set("counter", std::make_shared<Counter>());
  RunLoop(bench, state, "loop", [](lua_State* L) { lua_getglobal(L, "counter"); });
}
BENCHMARK(LuaToHostBoundMethod);

void LuaToHostRawStatic(benchmark::State& bench) {
  lua::State state;
  Define(state);
  lua_State* L = state.raw();
  lua_pushcfunction(L, &RawStaticAdd);
  lua_setglobal(L, "rawStaticAdd");  // one function object, as the bound case has
  RunLoop(bench, state, "loopStatic", [](lua_State* L) { lua_getglobal(L, "rawStaticAdd"); });
}
BENCHMARK(LuaToHostRawStatic);

void LuaToHostBoundStatic(benchmark::State& bench) {
  lua::State state;
  Define(state);
  static Counter counter;
  lua::Class<void>(state, "Bench.Static").Static("Add", [](int n) { return counter.Add(n); });
  RunLoop(bench, state, "loopStatic", [](lua_State* L) {
    lua_getglobal(L, "Bench");
    lua_getfield(L, -1, "Static");
    lua_getfield(L, -1, "Add");
    lua_replace(L, -3);
    lua_pop(L, 1);
  });
}
BENCHMARK(LuaToHostBoundStatic);

}  // namespace

BENCHMARK_MAIN();
