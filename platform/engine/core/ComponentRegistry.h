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
class Object;

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  // Classes that are not components (UI objects the UI toolkit's factory makes)
  // live in the same table, apart from the components: Create and Has never see them.
  using ObjectFactory = std::function<std::unique_ptr<Object>()>;

  static ComponentRegistry& Instance();

  // Registers under the full name ("Tessaro.LuaManager") and the short name after
  // the last '.' ("LuaManager"). Registering a name again replaces its factory.
  template <typename T>
  void Register(std::string fullName) {
    Register(std::move(fullName), typeid(T), [] { return std::unique_ptr<Component>(new T()); });
  }
  void Register(std::string fullName, std::type_index type, Factory factory);

  template <typename T>
  void RegisterObject(std::string fullName) {
    RegisterObject(std::move(fullName), typeid(T), [] { return std::unique_ptr<Object>(new T()); });
  }
  void RegisterObject(std::string fullName, std::type_index type, ObjectFactory factory);
  bool HasObject(std::string_view name) const;
  // A new object of a class registered with RegisterObject, or none.
  std::unique_ptr<Object> CreateObject(std::string_view name) const;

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
  std::map<std::string, ObjectFactory, std::less<>> objectsByName_;
};

}  // namespace engine
