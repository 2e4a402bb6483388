// The hot-update path: downloading a 2,000-file archive from the loopback content
// server and extracting it, by the host (WebRequestDownLoad driven by the frame
// loop, then the Zipper) and by curl and unzip as child processes, in one run so the
// figures compare. The ratios host/tool are printed at the end.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/web/WebRequestSystem.h"
#include "resources/WebRequestDownLoad.h"
#include "resources/Zipper.h"
#include "tools/contentserver/ContentServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr size_t kFileBytes = 25'000;

// Asset-like bytes: phrases from a small table (which deflate finds again) mixed
// with stretches of noise (which it cannot squeeze).
std::string AssetBytes(std::mt19937& rng, const std::vector<std::string>& phrases) {
  std::string out;
  out.reserve(kFileBytes + 256);
  while (out.size() < kFileBytes) {
    if (rng() % 4 == 0)
      for (unsigned n = 16 + rng() % 64; n > 0; --n) out.push_back(static_cast<char>(rng()));
    else
      out += phrases[rng() % phrases.size()];
  }
  out.resize(kFileBytes);
  return out;
}

// The archive on disk, the server for its folder and the folders each side writes.
struct Fixture {
  Fixture() : root(fs::temp_directory_path() / ("tessaro-bench-update-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root / "served");
    fs::create_directories(data);
    fs::create_directories(tools);
    std::mt19937 rng(42);
    std::vector<std::string> phrases(64);
    for (auto& p : phrases)
      for (unsigned n = 8 + rng() % 56; n > 0; --n) p.push_back(static_cast<char>(rng()));
    std::vector<std::string> contents(kFiles);  // libzip reads them on close
    int code = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) throw std::runtime_error("cannot create " + archive.string());
    for (int i = 0; i < kFiles; ++i) {
      contents[i] = AssetBytes(rng, phrases);
      unpackedBytes += contents[i].size();
      const std::string name = "assets/group" + std::to_string(i % 8) + "/set" + std::to_string(i % 5) + "/asset" +
                               std::to_string(i) + ".bin";
      zip_source_t* source = zip_source_buffer(za, contents[i].data(), contents[i].size(), 0);
      const zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0 || zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0)
        throw std::runtime_error("cannot add " + name);
    }
    if (zip_close(za) != 0) throw std::runtime_error("cannot write " + archive.string());
    archiveBytes = fs::file_size(archive);
    server = std::make_unique<contentserver::ContentServer>(contentserver::ServerOptions{root / "served"});
    url = server->url("/update.zip");
  }
  ~Fixture() {
    server.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  fs::path root;
  fs::path archive = root / "served/update.zip";
  fs::path data = root / "data";    // the host's persistent data folder
  fs::path tools = root / "tools";  // where curl and unzip write
  uint64_t archiveBytes = 0;
  uint64_t unpackedBytes = 0;
  std::unique_ptr<contentserver::ContentServer> server;
  std::string url;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void Clear(std::initializer_list<fs::path> paths) {
  std::error_code ec;
  for (const auto& path : paths) fs::remove_all(path, ec);
}

// Mean wall time of each benchmark's timed work, for the ratios printed at the end.
std::map<std::string, std::pair<double, int>> g_seconds;

// Times work once per iteration, after an untimed prepare (cleaning what the last
// iteration left); bytes per iteration give the MB/s counter.
void Measure(benchmark::State& state, const std::string& name, uint64_t bytes, const std::function<void()>& prepare,
             const std::function<bool()>& work) {
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    auto& [sum, count] = g_seconds[name];
    sum += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    count += 1;
    if (!ok) {
      state.SkipWithError((name + " failed").c_str());
      break;
    }
  }
  const double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
  state.counters["MB/s"] = benchmark::Counter(megabytes, benchmark::Counter::kIsRate);
}

// --- the host -------------------------------------------------------------------------

// An engine whose persistent data folder is the fixture's, with a download component.
struct Host {
  explicit Host(const Fixture& f) : engine(Info(f)) {
    download = engine.CreateSceneObject("update")->AddComponent<WebRequestDownLoad>();
  }
  static engine::ApplicationInfo Info(const Fixture& f) {
    engine::ApplicationInfo info;
    info.persistentDataPath = f.data.string();
    return info;
  }
  // Frames as fast as they come: no frame-rate sleep, only a wait for the network
  // when a frame found nothing to read. Bounded, so a stuck server fails the run.
  bool Download(const std::string& url, const fs::path& target) {
    int code = -1;
    download->DownLoad(url, target.string(), std::function<void(int)>([&](int c) { code = c; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (code != WebRequestDownLoad::kComplete && code != WebRequestDownLoad::kIncomplete) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine::WebRequestSystem::Get().Wait(1);
      engine.Tick(1.0f / 60);
    }
    return code == WebRequestDownLoad::kComplete;
  }
  // Extracts and then deletes the archive, like the update script's run.
  static bool Extract(const fs::path& zip, const fs::path& out, const fs::path& root) {
    Tessaro::Zipper zipper(zip.string(), out.string(), root.string());
    zipper.ExecuteUnZip(zip.string(), out.string());
    return !zipper.isError();
  }

  engine::Engine engine;
  WebRequestDownLoad* download = nullptr;
};

void HostDownload(benchmark::State& state) {
  Fixture& f = TheFixture();
  Host host(f);
  const fs::path zip = f.data / "update.zip";
  // A file already there would be resumed, not fetched.
  Measure(state, "download", f.archiveBytes, [&] { Clear({zip}); }, [&] { return host.Download(f.url, zip); });
}

void HostExtract(benchmark::State& state) {
  Fixture& f = TheFixture();
  const fs::path zip = f.data / "update.zip";
  Measure(
      state, "extract", f.unpackedBytes,
      [&] {
        Clear({f.data / "out"});
        fs::copy_file(f.archive, zip, fs::copy_options::overwrite_existing);  // the extraction deletes it
      },
      [&] { return Host::Extract(zip, f.data / "out", f.data); });
}

void HostUpdate(benchmark::State& state) {
  Fixture& f = TheFixture();
  Host host(f);
  const fs::path zip = f.data / "update.zip";
  Measure(state, "update", f.unpackedBytes, [&] { Clear({zip, f.data / "out"}); }, [&] {
    return host.Download(f.url, zip) && Host::Extract(zip, f.data / "out", f.data);
  });
}

// --- the tools ------------------------------------------------------------------------

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  for (std::string_view rest = path ? path : ""; !rest.empty();) {
    const auto colon = rest.find(':');
    if (::access((fs::path(rest.substr(0, colon)) / program).c_str(), X_OK) == 0) return true;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

// Runs a program with these arguments, no shell; true when it exits with 0.
bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Curl(const Fixture& f, const fs::path& file) { return Run({"curl", "-s", "-o", file.string(), f.url}); }
bool Unzip(const fs::path& zip, const fs::path& out) {
  return Run({"unzip", "-q", "-o", zip.string(), "-d", out.string()});
}

// A tool benchmark skips when a tool it runs is missing.
bool HaveTools(benchmark::State& state, std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (!OnPath(tool)) {
      state.SkipWithError((std::string(tool) + " is not installed").c_str());
      return false;
    }
  return true;
}

void CurlDownload(benchmark::State& state) {
  Fixture& f = TheFixture();
  const fs::path zip = f.tools / "update.zip";
  if (HaveTools(state, {"curl"}))
    Measure(state, "curl", f.archiveBytes, [&] { Clear({zip}); }, [&] { return Curl(f, zip); });
}

void UnzipExtract(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (HaveTools(state, {"unzip"}))
    Measure(state, "unzip", f.unpackedBytes, [&] { Clear({f.tools / "out"}); }, [&] {
      return Unzip(f.archive, f.tools / "out");
    });
}

void ToolUpdate(benchmark::State& state) {
  Fixture& f = TheFixture();
  const fs::path zip = f.tools / "update.zip";
  if (HaveTools(state, {"curl", "unzip"}))
    Measure(state, "curl+unzip", f.unpackedBytes, [&] { Clear({zip, f.tools / "out"}); }, [&] {
      return Curl(f, zip) && Unzip(zip, f.tools / "out");
    });
}

#define UPDATE_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)
UPDATE_BENCH(HostDownload);
UPDATE_BENCH(CurlDownload);
UPDATE_BENCH(HostExtract);
UPDATE_BENCH(UnzipExtract);
UPDATE_BENCH(HostUpdate);
UPDATE_BENCH(ToolUpdate);

void PrintRatios() {
  bool header = false;
  for (auto [host, tool] : {std::pair{"download", "curl"}, {"extract", "unzip"}, {"update", "curl+unzip"}}) {
    auto h = g_seconds.find(host), t = g_seconds.find(tool);
    if (h == g_seconds.end() || t == g_seconds.end()) continue;
    if (!std::exchange(header, true)) std::printf("\nhost / tool, mean wall time:\n");
    const double hm = h->second.first / h->second.second * 1e3, tm = t->second.first / t->second.second * 1e3;
    std::printf("  %-8s %8.1f ms  %-10s %8.1f ms  ratio %.2f\n", host, hm, tool, tm, hm / tm);
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderrEnabled(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_seconds.empty()) {
    const Fixture& f = TheFixture();
    std::printf("\narchive %.1f MB, %d files, %.1f MB unpacked\n", static_cast<double>(f.archiveBytes) / 1e6, kFiles,
                static_cast<double>(f.unpackedBytes) / 1e6);
  }
  PrintRatios();
}
