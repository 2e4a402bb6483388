// tessaro-pack: builds bundles and their manifest from a source tree (see Packer.h).

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "tools/CommandLine.h"
#include "tools/pack/Packer.h"

int main(int argc, char** argv) {
  CLI::App app{"Packs a source tree into Tessaro bundles and their manifest"};
  tools::AddVersionFlag(app, "tessaro-pack");
  std::string source, output;
  bool quiet = false;
  app.add_option("source", source, "source tree: one folder holding a bundle.pack file per bundle")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("output", output, "folder to write the bundles and the StreamingAssets manifest to")->required();
  app.add_flag("-q,--quiet", quiet, "print errors only");
  // A returned value means the run ends here with that exit code; with none, source and output are
  // filled in and packing goes on.
  if (auto exitCode = tools::ParseCommandLine(app, argc, argv)) return *exitCode;

  auto result = pack::Pack(source, output);
  // Errors go to stderr before ok() is asked, so --quiet never hides them; a result that is not ok
  // ends with exit code 1 and no bundle list.
  for (auto& e : result.errors) fmt::print(stderr, "tessaro-pack: {}\n", e);
  if (!result.ok()) return 1;
  if (!quiet) {
    // A bundle with 3 assets that depends on a and b ends its line in "(3 assets, needs a b)".
    for (auto& b : result.bundles)
      fmt::print("{} {} ({} assets{})\n", b.hash.ToString(), b.name, b.assets,
                 b.dependencies.empty() ? "" : fmt::format(", needs {}", fmt::join(b.dependencies, " ")));
    fmt::print("{} bundles and {} written to {}\n", result.bundles.size(), pack::kManifestBundle, output);
  }
  return 0;
}
