#pragma once
// Paths built from outside input (scripts, servers, archives) go through here, so a
// name can never reach a file outside the folder it was meant for.
//
// A name is refused when it is empty, absolute, starts with a drive letter, holds a
// backslash, a NUL or a ".." component. "." and empty components are dropped. The
// checks compare normalised path components, never string prefixes ("/out" does not
// contain "/out2").

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine {

class UnsafePathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// root / relative for a relative name from outside input. Throws UnsafePathError.
std::filesystem::path JoinInside(const std::filesystem::path& root, std::string_view relative);

// A path from outside input that must lie inside root: a relative one is joined as
// above, an absolute one must name root or a place below it. Throws UnsafePathError.
std::filesystem::path ResolveInside(const std::filesystem::path& root, std::string_view path);

// Whether path is root or lies below it, after making both absolute and normal.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path);

// Throws UnsafePathError when an existing component of path below root (path itself
// included) is a symbolic link: writing through it could leave root.
void RefuseSymlinksBelow(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace engine
