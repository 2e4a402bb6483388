#pragma once
// The one way to build a path from a name that came from outside (scripts, the
// server, an archive): the name must be relative, free of "..", backslashes and NUL,
// and the joined path must stay inside its root. Downloads, extraction and bundle
// lookups all go through here. "." and empty segments are dropped. Inside-checks
// compare normalised path segments, never string prefixes ("/out" does not contain
// "/out2").

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace engine {

// True when the name may be joined onto a root: not empty, not absolute, no ".."
// segment, no backslash, no NUL, no drive prefix ("c:").
bool IsSafeRelativePath(std::string_view relative);

// root / relative, or none when the name is unsafe or the result would leave root.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative);

// The same rules for callers that report why a name was refused.
class UnsafePathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// root / relative; throws UnsafePathError naming the rule the name breaks.
std::filesystem::path JoinInside(const std::filesystem::path& root, std::string_view relative);

// A path from outside input that must lie inside root: a relative one is joined as
// above, an absolute one (free of "..", backslashes and NUL) must name root or a
// place below it. Throws UnsafePathError.
std::filesystem::path ResolveInside(const std::filesystem::path& root, std::string_view path);

// Whether path is root or lies below it, after making both absolute and normal.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

// Throws UnsafePathError when an existing segment of path below root (path itself
// included) is a symbolic link: writing through it could leave root.
void RefuseSymlinksBelow(const std::filesystem::path& root, const std::filesystem::path& path);

struct ApplicationInfo;

// The application's own folders: data, persistent data and temporary cache (the
// streaming assets lie in the data folder); unset ones are left out.
std::vector<std::filesystem::path> ApplicationFolders(const ApplicationInfo& info);

// A path a script names, made absolute (from the working folder) with ".." and
// symbolic links resolved, when it lies in one of roots (also resolved); throws
// UnsafePathError otherwise. With followLast false the last segment is kept as it
// is, so deleting a link inside a root removes the link, not what it points to.
std::filesystem::path ConfineTo(std::span<const std::filesystem::path> roots, std::string_view path,
                                bool followLast = true);

}  // namespace engine
