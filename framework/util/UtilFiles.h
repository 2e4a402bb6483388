#pragma once
// File and folder helpers of Tessaro.Util, and md5 digests. Main thread; they block
// while they run. Failures are raised as std::runtime_error (a script error for a
// script caller) with a message naming the path.

#include <string>
#include <string_view>

namespace Tessaro::Util {

// The persistent data folder.
std::string DataPath();

bool FileExists(std::string_view path);
bool DirExists(std::string_view path);
// Deletes the file; nothing when it does not exist.
void FileDelete(std::string_view path);
// Deletes the folder when it exists (with its contents when recursive is set; a
// folder that is not empty is an error otherwise).
void DelDir(std::string_view path, bool recursive);
// Creates the folder and its missing parents.
void MakePathExist(std::string_view path);
// Copies the source folder's files and folders into target (made when missing),
// overwriting files. A missing source, or a target equal to or inside the source,
// is an error.
void CopyDir(std::string_view source, std::string_view target);

// "file:///" URL of the content folder: the project's streaming folder in the
// editor, the persistent data folder on a phone (no trailing '/'), the
// streaming-assets folder elsewhere.
std::string GetRelativePath();

// The whole file as UTF-8 text. A byte-order mark (UTF-8 or UTF-16) is honoured and
// dropped; bytes that are not UTF-8 read as U+FFFD.
std::string GetFileText(std::string_view path);
// Length in bytes as decimal text; "0" when there is no such file.
std::string GetFileLength(std::string_view path);
// The whole file decoded as UTF-8, a leading byte-order mark kept as U+FEFF; "" when
// there is no such file.
std::string GetFileContent(std::string_view path);

// Appends content and a line end to a log file in the application data folder
// (created when missing). The name is a plain file name: one with a separator, a
// ".." or a NUL is refused with an error.
void PrintLogToFile(std::string_view content, std::string_view fileName);

// A path a script hands to the file helpers: with ".." and symbolic links resolved
// it must lie in the application's own folders (data, persistent data, temporary
// cache). A path outside is logged as an error and raised as std::runtime_error
// whose message starts with prefix. With followLast false the last segment is not
// followed (a delete removes a link itself). The host's own calls are not confined.
std::string ScriptPath(std::string_view prefix, std::string_view path, bool followLast = true);

// MD5 of the text's bytes (the text is UTF-8) as 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);
// MD5 of the file's content. Fails with "md5file() fail, error:" and the cause.
std::string md5file(std::string_view path);

}  // namespace Tessaro::Util
