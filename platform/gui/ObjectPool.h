#pragma once
// UI objects parked by URL for reuse. GetObject hands out a parked object of the
// URL, or makes a new one; ReturnObject takes an object out of its parent and parks
// it under its own URL. The pool owns what it parks and disposes of it on Clear and
// when it goes.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/UIObject.h"

namespace gui {

class ObjectPool {
 public:
  ObjectPool() = default;
  ~ObjectPool();
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // None when the URL names no object of a loaded package.
  UIObject* GetObject(std::string_view url);
  // Objects without a URL cannot come back: they are disposed.
  void ReturnObject(UIObject* object);
  void Clear();
  // Parked objects.
  int count() const;

 private:
  std::map<std::string, std::vector<std::unique_ptr<UIObject>>, std::less<>> parked_;
};

}  // namespace gui
