#include "platform/engine/SafePath.h"

#include <string>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

bool IsDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The components of a name, checked; "." and empty ones dropped.
std::vector<std::string_view> CheckedComponents(std::string_view name, bool allowAbsolute) {
  auto refuse = [&](std::string_view why) {
    throw UnsafePathError("refused path \"" + std::string(name) + "\": " + std::string(why));
  };
  if (name.empty()) refuse("empty name");
  if (name.find('\0') != std::string_view::npos) refuse("NUL character");
  if (name.find('\\') != std::string_view::npos) refuse("backslash");
  if (IsDriveLetter(name)) refuse("drive letter");
  if (!allowAbsolute && name.front() == '/') refuse("absolute name");
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") refuse("\"..\" component");
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

fs::path Normal(const fs::path& p) {
  fs::path n = fs::absolute(p).lexically_normal();
  // "/a/b/" normalises to "/a/b/": drop the empty last element for comparisons.
  if (!n.empty() && !n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}

}  // namespace

fs::path JoinInside(const fs::path& root, std::string_view relative) {
  fs::path out = root;
  for (auto part : CheckedComponents(relative, false)) out /= fs::path(std::string(part));
  return out;
}

fs::path ResolveInside(const fs::path& root, std::string_view path) {
  if (path.empty() || path.front() != '/') return JoinInside(root, path);
  CheckedComponents(path, true);
  fs::path candidate(std::string{path});
  if (!IsInside(root, candidate))
    throw UnsafePathError("refused path \"" + std::string(path) + "\": outside " + root.string());
  return Normal(candidate);
}

bool IsInside(const fs::path& root, const fs::path& path) {
  if (root.empty()) return false;
  fs::path r = Normal(root);
  fs::path p = Normal(path);
  auto ri = r.begin();
  auto pi = p.begin();
  for (; ri != r.end(); ++ri, ++pi)
    if (pi == p.end() || *ri != *pi) return false;
  return true;
}

void RefuseSymlinksBelow(const fs::path& root, const fs::path& path) {
  fs::path r = Normal(root);
  fs::path p = Normal(path);
  if (!IsInside(r, p))
    throw UnsafePathError("refused path \"" + path.string() + "\": outside " + root.string());
  fs::path walk = r;
  auto pi = p.begin();
  for (auto ri = r.begin(); ri != r.end(); ++ri) ++pi;
  for (; pi != p.end(); ++pi) {
    walk /= *pi;
    std::error_code ec;
    auto status = fs::symlink_status(walk, ec);
    if (ec || status.type() == fs::file_type::not_found) return;  // nothing further exists
    if (status.type() == fs::file_type::symlink)
      throw UnsafePathError("refused path \"" + path.string() + "\": " + walk.string() + " is a symbolic link");
  }
}

}  // namespace engine
