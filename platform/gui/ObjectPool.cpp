/*
 * Passes objects between the stage and the parked lists by moving their unique_ptr: Detach takes
 * ownership for parking, Keep gives it to the stage again. The last object parked under a URL is
 * reused first.
 */
#include "platform/gui/ObjectPool.h"

#include "platform/gui/Stage.h"
#include "platform/gui/UIPackage.h"

namespace gui {

ObjectPool::~ObjectPool() { Clear(); }

UIObject* ObjectPool::GetObject(std::string_view url) {
  std::string key(url);
  // Different spellings of a URL are reduced to the item's own, to match the key ReturnObject
  // uses.
  if (auto* item = UIPackage::GetItemByURL(url)) key = item->url();
  if (auto it = parked_.find(key); it != parked_.end() && !it->second.empty()) {
    auto object = std::move(it->second.back());
    it->second.pop_back();
    return Stage::inst().Keep(std::move(object));
  }
  return UIPackage::CreateObjectFromURL(url);
}

void ObjectPool::ReturnObject(UIObject* object) {
  if (!object || object->destroyed()) return;
  std::string url = object->resourceURL();
  if (url.empty()) {
    object->Dispose();
    return;
  }
  auto owned = object->Detach();
  if (!owned) return;  // not the pool's to take (a loader's content)
  owned->displayObject().RemoveFromParent();
  parked_[url].push_back(std::move(owned));
}

void ObjectPool::Clear() {
  // Emptied first, so anything parked during disposal cannot disturb the loop.
  auto parked = std::move(parked_);
  parked_.clear();
  for (auto& [url, list] : parked)
    for (auto& object : list) {
      // Disposed objects are freed here; nothing else holds them.
      object->Dispose();
    }
}

int ObjectPool::count() const {
  int n = 0;
  for (auto& [url, list] : parked_) n += static_cast<int>(list.size());
  return n;
}

}  // namespace gui
