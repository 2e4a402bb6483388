#pragma once
// The host lists and string-keyed maps that Tessaro.Util hands to scripts. Scripts
// hold them by reference (the binding shares one object), and use this method set:
//
//   list:Add(v)  list.Count  list:Get(i) / list:Set(i, v) (0-based)
//   list:Remove(v) (lists of strings: script values have no equality)
//   dict:Add(k, v)  dict.Count  dict:Get(k) / dict:Set(k, v)  dict:ContainsKey(k)
//   dict:Remove(k)
//
// Get and Set with an index out of range, Get of a missing key and Add of a key that
// is there already are errors; Remove answers whether something was removed.

#include <concepts>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lua/Value.h"

namespace Tessaro {

template <typename T>
class ScriptList {
 public:
  ScriptList() = default;
  explicit ScriptList(std::vector<T> items) : items_(std::move(items)) {}

  void Add(T item) { items_.push_back(std::move(item)); }
  int Count() const { return static_cast<int>(items_.size()); }
  const T& Get(int index) const { return items_.at(Checked(index)); }
  void Set(int index, T item) { items_.at(Checked(index)) = std::move(item); }
  // Removes the first item equal to item (items that can be compared).
  bool Remove(const T& item)
    requires std::equality_comparable<T>
  {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (*it == item) {
        items_.erase(it);
        return true;
      }
    return false;
  }

  const std::vector<T>& items() const { return items_; }

 private:
  size_t Checked(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size())
      throw std::out_of_range("index " + std::to_string(index) + " is outside the list of " +
                              std::to_string(items_.size()));
    return static_cast<size_t>(index);
  }
  std::vector<T> items_;
};

template <typename V>
class ScriptDict {
 public:
  void Add(std::string key, V value) {
    if (items_.contains(key)) throw std::invalid_argument("key \"" + key + "\" is in the dictionary already");
    items_.emplace(std::move(key), std::move(value));
  }
  int Count() const { return static_cast<int>(items_.size()); }
  const V& Get(std::string_view key) const {
    auto it = items_.find(key);
    if (it == items_.end()) throw std::out_of_range("key \"" + std::string(key) + "\" is not in the dictionary");
    return it->second;
  }
  void Set(std::string key, V value) { items_.insert_or_assign(std::move(key), std::move(value)); }
  bool ContainsKey(std::string_view key) const { return items_.find(key) != items_.end(); }
  bool Remove(std::string_view key) {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
  }

  const std::map<std::string, V, std::less<>>& items() const { return items_; }

 private:
  std::map<std::string, V, std::less<>> items_;
};

using StringList = ScriptList<std::string>;
using ValueList = ScriptList<lua::Value>;
using StringDict = ScriptDict<std::string>;
using IntDict = ScriptDict<int>;
using ValueDict = ScriptDict<lua::Value>;

}  // namespace Tessaro
