/*
 * Reads, writes, copies and deletes files by path, and hashes text and files with MD5. Error codes
 * from std::filesystem go to Fail, which raises one message made of the operation, the path and
 * the cause. Text reads run through ReadWhole and then a decoder: GetFileText honours byte-order
 * marks, GetFileContent does not. ScriptPath is a separate step that confines a path and returns
 * it; the other helpers here do not call it, so a caller acting for a script has to do so first.
 */
#include "framework/util/UtilFiles.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/util/Utf8Text.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SafePath.h"

namespace Tessaro::Util {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(std::string_view path) { return fs::path(std::string(path)); }

[[noreturn]] void Fail(std::string_view what, std::string_view path, std::string_view why) {
  throw std::runtime_error(std::string(what) + ": " + std::string(path) + ": " + std::string(why));
}

// The whole file; false (and why) when it cannot be read.
bool ReadWhole(std::string_view path, std::string& out, std::string& error) {
  // Binary mode keeps the platform from translating line ends, which would change the bytes and
  // make the measured size wrong.
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  in.seekg(0, std::ios::beg);
  // tellg answers -1 when the seek failed; that becomes an empty buffer here, and the stream's
  // failed state is reported below.
  out.resize(size > 0 ? static_cast<size_t>(size) : 0);
  if (!out.empty()) in.read(out.data(), static_cast<std::streamsize>(out.size()));
  // A read that delivers fewer bytes than were measured also sets the fail state, so a file that
  // shrank in between is an error and not a text padded with zeros.
  if (!in) {
    error = "read failed";
    return false;
  }
  return true;
}

// Writes two digits per byte, high half first, so a byte of 0x0A gives "0a" and leading zeros are
// kept.
std::string Hex(const unsigned char* digest, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 0xF];
  }
  return out;
}

// Owns one OpenSSL context for one digest: construct, Update as often as needed, then Final once.
// Copying is deleted because two owners would free the same context.
struct DigestContext {
  DigestContext() : ctx(EVP_MD_CTX_new()) {
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 is not available");
  }
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
  DigestContext(const DigestContext&) = delete;
  DigestContext& operator=(const DigestContext&) = delete;
  void Update(const void* data, size_t size) { EVP_DigestUpdate(ctx, data, size); }
  std::string Final() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(ctx, digest, &length);
    return Hex(digest, length);
  }
  EVP_MD_CTX* ctx;
};

// Creates the target before its entries, since copy_file does not make folders, and calls itself
// for each subfolder. Errors leave as filesystem_error, which CopyDir turns into its own message.
void CopyTree(const fs::path& source, const fs::path& target) {
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(source)) {
    const fs::path to = target / entry.path().filename();
    if (entry.is_directory())
      CopyTree(entry.path(), to);
    else
      fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
}

}  // namespace

std::string DataPath() { return engine::Engine::Get().application().persistentDataPath(); }

bool FileExists(std::string_view path) {
  // The error_code form makes a path that cannot be examined answer false instead of raising.
  std::error_code ec;
  return fs::is_regular_file(PathOf(path), ec);
}

bool DirExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(PathOf(path), ec);
}

void FileDelete(std::string_view path) {
  std::error_code ec;
  // Looks at the link itself and not at what it points to, so a link whose target is gone is still
  // found and removed, and a link to a folder is not refused as a folder.
  auto status = fs::symlink_status(PathOf(path), ec);
  if (ec || status.type() == fs::file_type::not_found) return;
  if (status.type() == fs::file_type::directory) Fail("FileDelete", path, "is a folder");
  // remove answers false without an error when the file vanished after the check above; that
  // counts as deleted.
  if (!fs::remove(PathOf(path), ec) && ec) Fail("FileDelete", path, ec.message());
}

void DelDir(std::string_view path, bool recursive) {
  // A path that names a file is left alone here as well, not only a missing one.
  if (!DirExists(path)) return;
  std::error_code ec;
  if (recursive)
    fs::remove_all(PathOf(path), ec);
  else
    fs::remove(PathOf(path), ec);
  if (ec) Fail("DelDir", path, ec.message());
}

void MakePathExist(std::string_view path) {
  std::error_code ec;
  if (DirExists(path)) return;
  fs::create_directories(PathOf(path), ec);
  if (ec) Fail("MakePathExist", path, ec.message());
}

void CopyDir(std::string_view source, std::string_view target) {
  if (!DirExists(source)) Fail("CopyDir", source, "no such folder");
  // A target inside the source would be copied into itself without end.
  if (engine::IsInside(fs::weakly_canonical(PathOf(source)), fs::weakly_canonical(PathOf(target))))
    Fail("CopyDir", target, "lies inside the source folder " + std::string(source));
  // Nothing is rolled back: files copied before a failure stay in the target.
  try {
    CopyTree(PathOf(source), PathOf(target));
  } catch (const fs::filesystem_error& e) {
    Fail("CopyDir", source, e.what());
  }
}

std::string GetRelativePath() {
  const auto& app = engine::Engine::Get().application();
  // The editor is tested first, so its folder is used there even if isMobile holds too.
  if (app.info().isEditor) {
    std::string cwd = fs::current_path().string();
    for (char& c : cwd)
      if (c == '\\') c = '/';
    return "file:///" + cwd + "/Assets/StreamingAssets/";
  }
  if (app.isMobile()) return "file:///" + app.persistentDataPath();
  return "file:///" + app.streamingAssetsPath() + "/";
}

std::string GetFileText(std::string_view path) {
  std::string bytes, error;
  if (!ReadWhole(path, bytes, error)) Fail("GetFileText", path, error);
  return DecodeWithByteOrderMark(bytes);
}

std::string GetFileLength(std::string_view path) {
  std::error_code ec;
  // A folder also answers "0", because only regular files are measured.
  if (!fs::is_regular_file(PathOf(path), ec)) return "0";
  auto size = fs::file_size(PathOf(path), ec);
  if (ec) Fail("GetFileLength", path, ec.message());
  return std::to_string(size);
}

std::string GetFileContent(std::string_view path) {
  // Only a missing file reads as empty; one that exists but cannot be read still raises.
  // GetFileText raises in both cases.
  if (!FileExists(path)) return "";
  std::string bytes, error;
  if (!ReadWhole(path, bytes, error)) Fail("GetFileContent", path, error);
  return SanitizeUtf8(bytes);
}

void PrintLogToFile(std::string_view content, std::string_view fileName) {
  // The test for ".." looks anywhere in the name, so "a..b" is refused too.
  if (fileName.empty() || fileName == "." || fileName.find('/') != std::string_view::npos ||
      fileName.find('\\') != std::string_view::npos || fileName.find('\0') != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos)
    throw std::invalid_argument("PrintLogToFile: refused file name \"" + std::string(fileName) +
                                "\": a plain file name is needed");
  // The application data folder; joined with the platform's separator, so the file
  // lies in the folder (a backslash would make a sibling file named "data\\name" here).
  const std::string folder = engine::Engine::Get().application().dataPath();
  // With an empty folder the joined path would be relative, and the log would land in the working
  // directory.
  if (folder.empty()) throw std::runtime_error("PrintLogToFile: there is no application data folder");
  std::error_code ec;
  // The result is not looked at: if the folder could not be made, opening the file fails and is
  // reported below.
  fs::create_directories(folder, ec);
  const fs::path file = fs::path(folder) / std::string(fileName);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (out) {
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.put('\n');
  }
  if (!out) Fail("PrintLogToFile", file.string(), std::strerror(errno));
}

std::string ScriptPath(std::string_view prefix, std::string_view path, bool followLast) {
  const auto roots = engine::ApplicationFolders(engine::Engine::Get().application().info());
  try {
    return engine::ConfineTo(roots, path, followLast).string();
  } catch (const engine::UnsafePathError& e) {
    // Logged before raising, so the refusal is on record even when the script catches the error.
    // The exception type is kept and only the prefix is added.
    std::string message = std::string(prefix) + e.what();
    engine::Log::Error(message);
    throw engine::UnsafePathError(message);
  }
}

std::string md5(std::string_view text) {
  DigestContext digest;
  digest.Update(text.data(), text.size());
  return digest.Final();
}

std::string md5file(std::string_view path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) throw std::runtime_error("md5file() fail, error:" + std::string(path) + ": " + std::strerror(errno));
  DigestContext digest;
  // Reading in blocks keeps memory use the same for a file of any size.
  std::vector<char> buffer(256 * 1024);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last block is usually short and sets the fail state, yet its bytes count: 600 KiB
    // arrives as 256, 256 and 88. gcount is 0 when the size is an exact multiple of the buffer.
    if (in.gcount() > 0) digest.Update(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end sets the fail state as well, so only bad() tells a real read error from a
  // normal finish.
  if (in.bad()) throw std::runtime_error("md5file() fail, error:" + std::string(path) + ": read failed");
  return digest.Final();
}

}  // namespace Tessaro::Util
