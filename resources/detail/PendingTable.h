#pragma once
// "Join the pending list for a key, or start the one routine for it." The first
// waiter of a key makes its list and starts the work; later ones join the list.
// The work holds a Guard: whatever way it ends (done, failed, stopped with its host,
// an exception), the guard removes the key and fails every waiter it did not serve,
// so no key is ever stranded.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/core/Object.h"

namespace Tessaro {

template <typename Waiter>
class PendingTable {
 public:
  using List = std::vector<Waiter>;

  bool Contains(const std::string& key) const { return lists_.count(key) > 0; }
  List* Find(const std::string& key) {
    auto it = lists_.find(key);
    return it == lists_.end() ? nullptr : &it->second;
  }
  // An empty list: the key's work is under way with nobody waiting yet.
  void Open(const std::string& key) { lists_.try_emplace(key); }
  // Removes the key and answers the waiters still in its list.
  List Take(const std::string& key) {
    auto it = lists_.find(key);
    if (it == lists_.end()) return {};
    List waiting = std::move(it->second);
    lists_.erase(it);
    return waiting;
  }

  // Joins the key's list, or makes it and calls start. When start throws, this
  // waiter is withdrawn (the key too, when nobody else waits) and the error goes on.
  // Answers true when this call started the work.
  bool JoinOrStart(const std::string& key, Waiter waiter, const std::function<void()>& start) {
    if (auto* list = Find(key)) {
      list->push_back(std::move(waiter));
      return false;
    }
    lists_[key].push_back(std::move(waiter));
    try {
      start();
    } catch (...) {
      if (auto* list = Find(key)) {
        if (!list->empty()) list->pop_back();
        if (list->empty()) lists_.erase(key);
      }
      throw;
    }
    return true;
  }

  // Held by the work for its key. Waiters before `served` count as answered.
  class Guard {
   public:
    Guard(PendingTable& table, std::string key, engine::Ref<engine::Object> owner, std::function<void(Waiter&)> fail)
        : table_(table), key_(std::move(key)), owner_(std::move(owner)), fail_(std::move(fail)) {}
    ~Guard() {
      if (!owner_) return;  // the owner (and the table) are gone
      List rest = table_.Take(key_);
      for (size_t i = served; i < rest.size(); ++i)
        if (fail_) fail_(rest[i]);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    size_t served = 0;

   private:
    PendingTable& table_;
    std::string key_;
    engine::Ref<engine::Object> owner_;
    std::function<void(Waiter&)> fail_;
  };

 private:
  std::map<std::string, List> lists_;
};

}  // namespace Tessaro
