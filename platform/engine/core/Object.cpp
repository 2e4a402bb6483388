/*
 * Gives each object a new id and a link pointing back at it; handles share that link, so clearing
 * it in the destructor empties them.
 */
#include "platform/engine/core/Object.h"

#include <atomic>

#include <fmt/format.h>

namespace engine {
namespace {
// Atomic, so objects constructed on different threads get different ids.
std::atomic<uint64_t> nextObjectId{1};
}

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : id_(nextObjectId.fetch_add(1, std::memory_order_relaxed)),
      name_(std::move(name)),
      link_(std::make_shared<detail::ObjectLink>()) {
  link_->object = this;
}

Object::Object(const Object& other) : Object(other.name_) {}

Object::~Object() { link_->object = nullptr; }

std::string Object::ToString() const { return fmt::format("{} ({})", name_, className()); }

}  // namespace engine
