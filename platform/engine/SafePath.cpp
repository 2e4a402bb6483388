/*
 * Screens a relative name first, then joins it to the root and checks the normalised result
 * against the root again. Both steps work on the text of the paths, so the target need not exist
 * yet.
 */
#include "platform/engine/SafePath.h"

namespace engine {

bool IsSafeRelativePath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\\') != std::string_view::npos || relative.find('\0') != std::string_view::npos) return false;
  if (relative.size() >= 2 && relative[1] == ':') return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    auto segment = relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Only a whole segment counts: "a/../b" is refused, but "a..b" passes.
    if (segment == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative) {
  if (!IsSafeRelativePath(relative)) return std::nullopt;
  auto base = root.lexically_normal();
  auto joined = (root / std::filesystem::path(relative)).lexically_normal();
  // Compare segment by segment: "/a/bc" is not inside "/a/b".
  auto b = base.begin();
  auto j = joined.begin();
  for (; b != base.end(); ++b, ++j) {
    // A root written as "/a/b/" ends in an empty element that "/a/b/c" lacks, so it must not be
    // compared.
    if (b->empty() && std::next(b) == base.end()) break;  // trailing separator of the root
    if (j == joined.end() || *b != *j) return std::nullopt;
  }
  return joined;
}

}  // namespace engine
