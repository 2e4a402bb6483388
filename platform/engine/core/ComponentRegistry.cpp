/*
 * Maps class names to factories, with components and other objects in separate name tables and one
 * shared table from C++ type to full name. A class is filed under its full name and, when that has
 * a dot, under its short name too; creation accepts either and gives null for an unknown name.
 */
#include "platform/engine/core/ComponentRegistry.h"

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Object.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string fullName, std::type_index type, Factory factory) {
  auto dot = fullName.rfind('.');
  Entry entry{fullName, std::move(factory)};
  // Classes with the same last part share one short name, which goes to the latest registered:
  // after "A.Panel" and "B.Panel", "Panel" makes the second.
  if (dot != std::string::npos) byName_[fullName.substr(dot + 1)] = entry;
  byName_[fullName] = entry;
  byType_[type] = std::move(fullName);
}

void ComponentRegistry::RegisterObject(std::string fullName, std::type_index type, ObjectFactory factory) {
  auto dot = fullName.rfind('.');
  if (dot != std::string::npos) objectsByName_[fullName.substr(dot + 1)] = factory;
  objectsByName_[fullName] = std::move(factory);
  byType_[type] = std::move(fullName);
}

bool ComponentRegistry::HasObject(std::string_view name) const {
  return objectsByName_.find(name) != objectsByName_.end();
}

std::unique_ptr<Object> ComponentRegistry::CreateObject(std::string_view name) const {
  auto it = objectsByName_.find(name);
  if (it == objectsByName_.end()) return nullptr;
  return it->second();
}

bool ComponentRegistry::Has(std::string_view name) const { return byName_.find(name) != byName_.end(); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end()) return nullptr;
  return it->second.factory();
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, entry] : byName_)
    if (name == entry.fullName) out.push_back(name);
  return out;
}

}  // namespace engine
