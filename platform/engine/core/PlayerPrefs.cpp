/*
 * Loads the whole JSON file at construction, then serves reads and changes from memory; changes
 * reach the disk only through Save. Setters and deletions mark the store dirty, and a successful
 * write clears the mark.
 */
#include "platform/engine/core/PlayerPrefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/engine/core/Log.h"

namespace engine {

PlayerPrefs::PlayerPrefs(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void PlayerPrefs::Load() {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;  // first run
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions off, malformed text yields a discarded value, which is not an object and so
  // ends in the error branch, as a JSON array does.
  auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    values_ = std::move(parsed);
  } else {
    Log::Errorf("PlayerPrefs: {} is not a preferences file; starting empty", file_.string());
  }
}

// The pointer refers into values_, so use it before the next change to the store.
const nlohmann::json* PlayerPrefs::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

void PlayerPrefs::Set(std::string_view key, nlohmann::json value) {
  values_[std::string(key)] = std::move(value);
  dirty_ = true;
}

bool PlayerPrefs::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
  auto* v = Find(key);
  // A stored value of another type counts as absent: GetInt on a key set with SetFloat returns the
  // default.
  return v && v->is_number_integer() ? v->get<int>() : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
  auto* v = Find(key);
  return v && v->is_number_float() ? v->get<float>() : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto* v = Find(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, static_cast<double>(value)); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PlayerPrefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  // Deleting an absent key leaves the store clean, so it causes no write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PlayerPrefs::DeleteAll() {
  values_ = nlohmann::json::object();
  dirty_ = true;
}

bool PlayerPrefs::Save() {
  if (!dirty_ || file_.empty()) return true;
  // On failure dirty_ stays set, so the next Save tries again.
  if (!WriteFileAtomically(file_, values_.dump(2))) return false;
  dirty_ = false;
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  // An error here is not reported by itself; the open below then fails and logs.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto temp = path;
  // The temp file sits in the same folder because rename cannot replace a file across file
  // systems.
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Errorf("cannot write {}: {}", temp.string(), std::strerror(errno));
    return false;
  }
  const char* data = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  // write may take only part of the data, so the loop advances by what was accepted; a call
  // interrupted by a signal is repeated.
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  // The data must be on disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  ok = ok && ::fsync(fd) == 0;
  // close comes first in the expression so the descriptor is released even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    Log::Errorf("cannot write {}: {}", path.string(), std::strerror(errno));
    ::unlink(temp.c_str());
  }
  return ok;
}

}  // namespace engine
