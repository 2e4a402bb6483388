#pragma once
// Platform facts, logging, the %-encoder, the editor's set-up checks and memory
// clean-up of Tessaro.Util. Main thread.

#include <string>
#include <string_view>

namespace Tessaro::Util {

// True unless the engine reports the network unreachable.
bool NetAvailable();
// True when the engine reports reachability over a local-area network (Wi-Fi).
bool IsWifi();
// 1 on Android, 2 everywhere else.
int PlatformID();
// Always "".
std::string SystemFontName();

void Log(std::string_view str);
void LogWarning(std::string_view str);
void LogError(std::string_view str);

// Every byte of the text as '%' and upper-case hexadecimal without leading zeros:
// "A" gives "%41", a line feed "%A". (The one-digit form is what scripts expect; it
// does not decode unambiguously.)
std::string ConvertToUtf8Str(std::string_view text);

// Outside the editor 0. In the editor: -1 when the application data folder's
// "StreamingAssets/" is missing, empty or lacks "files.txt"; else -2 when the
// generated script-binding folder (FrameworkRoot + "/Generated") is missing or
// empty; else 0.
int CheckRuntimeFile();

// Frees what can be freed: the engine's unused assets, and the Lua state's garbage
// through the Lua manager when one is registered.
void ClearMemory();

}  // namespace Tessaro::Util
