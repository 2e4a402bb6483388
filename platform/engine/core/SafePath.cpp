/*
 * Judges path names as text, then compares whole paths element by element. UnsafeReason holds the
 * text rules that IsSafeRelativePath, SafeJoin, JoinInside and ResolveInside share; a refusal
 * comes back as a value from the first two and as an UnsafePathError from the others. These
 * functions and IsInside work lexically and do not resolve symbolic links. RefuseSymlinksBelow and
 * ConfineTo ask the file system about links and then rely on the same IsInside comparison.
 */
#include "platform/engine/core/SafePath.h"

#include <string>

#include "platform/engine/core/Application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Why a name may not be used (nothing when it may); absolute names are judged by
// the caller.
std::string_view UnsafeReason(std::string_view name, bool allowAbsolute) {
  if (name.empty()) return "empty name";
  if (name.find('\0') != std::string_view::npos) return "NUL character";
  if (name.find('\\') != std::string_view::npos) return "backslash";
  // A ':' in second place is enough, so an ordinary name such as "a:b" is refused as well.
  if (name.size() >= 2 && name[1] == ':') return "drive prefix";
  if (!allowAbsolute && name.front() == '/') return "absolute name";
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    auto segment = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // Only a whole segment counts: "a..b" passes, while "a/../b" is refused although it would
    // normalise to "b".
    if (segment == "..") return "\"..\" segment";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return {};
}

[[noreturn]] void Refuse(std::string_view name, std::string_view why) {
  throw UnsafePathError("refused path \"" + std::string(name) + "\": " + std::string(why));
}

// Gives both sides of a comparison one spelling: "x/./y/" and "x/y" come out equal. The root "/"
// has no file name either, but must stay as it is.
fs::path Normal(const fs::path& p) {
  fs::path n = fs::absolute(p).lexically_normal();
  // "/a/b/" normalises to "/a/b/": drop the empty last element for comparisons.
  if (!n.empty() && !n.has_filename() && n != n.root_path()) n = n.parent_path();
  return n;
}

}  // namespace

bool IsSafeRelativePath(std::string_view relative) { return UnsafeReason(relative, false).empty(); }

std::optional<fs::path> SafeJoin(const fs::path& root, std::string_view relative) {
  if (!IsSafeRelativePath(relative)) return std::nullopt;
  auto base = root.lexically_normal();
  auto joined = (root / fs::path(relative)).lexically_normal();
  // Compare segment by segment: "/a/bc" is not inside "/a/b".
  auto b = base.begin();
  auto j = joined.begin();
  for (; b != base.end(); ++b, ++j) {
    // A root "/a/b/" iterates as "/", "a", "b" and an empty element; compared with "/a/b/c", that
    // last one would meet "c" and wrongly fail.
    if (b->empty() && std::next(b) == base.end()) break;  // trailing separator of the root
    if (j == joined.end() || *b != *j) return std::nullopt;
  }
  return joined;
}

fs::path JoinInside(const fs::path& root, std::string_view relative) {
  // Checked here before SafeJoin repeats it, because SafeJoin's empty result cannot say which rule
  // was broken.
  if (auto why = UnsafeReason(relative, false); !why.empty()) Refuse(relative, why);
  auto joined = SafeJoin(root, relative);
  if (!joined) Refuse(relative, "outside " + root.string());
  // A name that ends in '/' names a folder: no empty last element.
  fs::path out = *joined;
  if (!out.empty() && !out.has_filename()) out = out.parent_path();
  return out;
}

fs::path ResolveInside(const fs::path& root, std::string_view path) {
  if (path.empty() || path.front() != '/') return JoinInside(root, path);
  if (auto why = UnsafeReason(path, true); !why.empty()) Refuse(path, why);
  fs::path candidate{std::string(path)};
  if (!IsInside(root, candidate)) Refuse(path, "outside " + root.string());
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
  if (!IsInside(r, p)) Refuse(path.string(), "outside " + root.string());
  fs::path walk = r;
  auto pi = p.begin();
  // IsInside has shown that r's elements lead p, so this cannot run past p's end. The walk then
  // starts below the root, which is not itself tested for being a link.
  for (auto ri = r.begin(); ri != r.end(); ++ri) ++pi;
  for (; pi != p.end(); ++pi) {
    walk /= *pi;
    std::error_code ec;
    // symlink_status describes the link itself, so a link whose target is missing is still found.
    auto status = fs::symlink_status(walk, ec);
    if (ec || status.type() == fs::file_type::not_found) return;  // nothing further exists
    if (status.type() == fs::file_type::symlink) Refuse(path.string(), walk.string() + " is a symbolic link");
  }
}

std::vector<fs::path> ApplicationFolders(const ApplicationInfo& info) {
  std::vector<fs::path> out;
  for (const std::string* folder : {&info.dataPath, &info.persistentDataPath, &info.temporaryCachePath})
    if (!folder->empty()) out.emplace_back(*folder);
  return out;
}

fs::path ConfineTo(std::span<const fs::path> roots, std::string_view path, bool followLast) {
  if (path.empty()) Refuse(path, "empty name");
  if (path.find('\0') != std::string_view::npos) Refuse(path, "NUL character");
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(std::string(path)), ec).lexically_normal();
  if (ec) Refuse(path, ec.message());
  // Without this, "/data/link/" would have "/data/link" as its parent and an empty file name, and
  // the link would be followed even with followLast false.
  if (!absolute.has_filename() && absolute != absolute.root_path()) absolute = absolute.parent_path();
  fs::path resolved;
  if (followLast || absolute == absolute.root_path()) {
    // weakly_canonical resolves the part that exists and keeps the rest, so a file yet to be
    // created can be named.
    resolved = fs::weakly_canonical(absolute, ec);
  } else {
    resolved = fs::weakly_canonical(absolute.parent_path(), ec);
    if (!ec) resolved /= absolute.filename();
  }
  if (ec) Refuse(path, ec.message());
  for (const fs::path& root : roots) {
    // Roots are resolved too, since a root reached through a link would not match the resolved
    // path. One that cannot be resolved is passed over.
    fs::path base = fs::weakly_canonical(fs::absolute(root), ec);
    if (!ec && IsInside(base, resolved)) return resolved;
  }
  Refuse(path, "outside the application's folders");
}

}  // namespace engine
