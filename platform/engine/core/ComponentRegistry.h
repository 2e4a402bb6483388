#pragma once
// The one table of component classes by name. Templates, scene descriptions,
// AddComponent by name and the script bindings all create components through it.
// Each library registers its classes explicitly at start-up (static registration
// does not survive static linking).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  static ComponentRegistry& Instance();

  // Registers under the full name ("Tessaro.LuaManager") and the short name after
  // the last '.' ("LuaManager"). Registering a name again replaces its factory.
  template <typename T>
  void Register(std::string fullName) {
    Register(std::move(fullName), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
  }
  void Register(std::string fullName, std::type_index type, Factory factory);

  bool Has(std::string_view name) const;
  std::unique_ptr<Component> Create(std::string_view name) const;
  // The full registered name of a class, or empty.
  std::string NameOf(std::type_index type) const;
  std::vector<std::string> Names() const;  // full names, sorted

 private:
  struct Entry {
    std::string fullName;
    Factory factory;
  };
  std::map<std::string, Entry, std::less<>> byName_;
  std::map<std::type_index, std::string> byType_;
};

}  // namespace engine
