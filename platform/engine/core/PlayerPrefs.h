#pragma once
// Stored player preferences: a typed key-value store kept in one JSON file under the
// persistent data folder. Saves are atomic (temp file, fsync, rename), so a crash
// mid-write leaves the previous file intact.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  // An empty path keeps the preferences in memory only.
  explicit PlayerPrefs(std::filesystem::path file = {});

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the file when something changed since the last save; false (and an error
  // log line) when the file cannot be written.
  bool Save();

  const std::filesystem::path& file() const { return file_; }

 private:
  void Load();
  const nlohmann::json* Find(std::string_view key) const;
  void Set(std::string_view key, nlohmann::json value);

  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
};

// Writes bytes to path through a sibling temp file, fsync and rename.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace engine
