#pragma once
// A typed pool of plain objects: a stack of idle elements with optional callbacks
// run when an element is taken out or put back. The pool never makes elements;
// callers release what they made and take it out again later.

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/engine/core/Log.h"

namespace Tessaro {

template <typename T>
class ObjectPool {
 public:
  using Action = std::function<void(const std::shared_ptr<T>&)>;

  ObjectPool(Action actionOnGet, Action actionOnRelease)
      : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}

  // Elements that have passed through the pool and are still alive, idle or out.
  int countAll() const {
    std::erase_if(known_, [](const std::weak_ptr<T>& w) { return w.expired(); });
    return static_cast<int>(known_.size());
  }
  int countInactive() const { return static_cast<int>(m_Stack.size()); }
  // An element released twice sits on the stack twice: never below zero.
  int countActive() const { return std::max(0, countAll() - countInactive()); }

  // The most recently released element. Throws std::out_of_range on an empty pool.
  std::shared_ptr<T> Get() {
    if (m_Stack.empty()) throw std::out_of_range("ObjectPool.Get: the pool is empty");
    std::shared_ptr<T> element = std::move(m_Stack.back());
    m_Stack.pop_back();
    if (m_ActionOnGet) m_ActionOnGet(element);
    return element;
  }

  // Only a second release in a row of the same element is caught: deeper copies
  // would need a search of the whole stack on every release.
  void Release(std::shared_ptr<T> element) {
    if (!m_Stack.empty() && m_Stack.back() == element)
      engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
    if (m_ActionOnRelease) m_ActionOnRelease(element);
    Remember(element);
    m_Stack.push_back(std::move(element));
  }

 private:
  void Remember(const std::shared_ptr<T>& element) {
    if (!element) return;
    for (const auto& w : known_)
      if (!w.owner_before(element) && !element.owner_before(w)) return;
    known_.push_back(element);
  }

  std::vector<std::shared_ptr<T>> m_Stack;
  Action m_ActionOnGet;
  Action m_ActionOnRelease;
  mutable std::vector<std::weak_ptr<T>> known_;
};

}  // namespace Tessaro
