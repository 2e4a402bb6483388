// Extracts arbitrary bytes as a zip archive into a folder and checks that nothing
// was written outside it and no symbolic link was made, whatever the entry names,
// sizes or attributes claim. A downloaded update is outside input.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/core/Log.h"
#include "resources/Zipper.h"

namespace fs = std::filesystem;

namespace {

struct Workspace {
  Workspace() {
    engine::Log::SetStderrEnabled(false);
    base = fs::temp_directory_path() / ("tessaro-fuzz-zip-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
  fs::path base;
};

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "fuzz_zip_extract: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Workspace workspace;
  const fs::path root = workspace.base / "root", out = root / "out", archive = workspace.base / "update.zip";
  fs::remove_all(root);
  fs::create_directories(out);
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  Tessaro::Zipper zipper(archive.string(), out.string(), root.string(), {workspace.base.string()});
  zipper.SetLimits({1'000, 16u << 20});
  zipper.ExecuteUnZip(archive.string(), out.string());
  if (!zipper.isDone()) Fault("the extraction did not finish");

  for (const auto& entry : fs::directory_iterator(workspace.base))
    if (entry.path() != root && entry.path() != archive) Fault("written beside the root: " + entry.path().string());
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_symlink()) Fault("a symbolic link was made: " + entry.path().string());
    const fs::path relative = fs::relative(entry.path(), out);
    if (relative.empty() || *relative.begin() == "..") Fault("written outside the folder: " + entry.path().string());
  }
  return 0;
}
