#pragma once
// The one way to build a path from a name that came from outside (scripts, the
// server, an archive): the name must be relative, free of "..", backslashes and NUL,
// and the joined path must stay inside its root. Downloads, extraction and bundle
// lookups all go through here.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// True when the name may be joined onto a root: not empty, not absolute, no ".."
// segment, no backslash, no NUL, no drive prefix ("c:").
bool IsSafeRelativePath(std::string_view relative);

// root / relative, or none when the name is unsafe or the result would leave root.
std::optional<std::filesystem::path> SafeJoin(const std::filesystem::path& root, std::string_view relative);

}  // namespace engine
