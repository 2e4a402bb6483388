#pragma once
// A type token for asset loads ("load the assets of type T"). Loads by type accept
// the type and the types derived from it; the exact test serves callers that filter
// on the exact type. Bundle descriptors and the scripts name types by their engine
// names ("Texture2D", "GameObject", ...).

#include <optional>
#include <string_view>
#include <typeindex>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/core/Object.h"

namespace engine {
class SceneObject;
}

namespace engine {

class AssetType {
 public:
  template <typename T>
  static AssetType Of() {
    return AssetType(TypeName<T>(), typeid(T), &IsA<T>);
  }
  // The asset types a bundle descriptor or a script can name; none for others.
  static std::optional<AssetType> FromName(std::string_view name);

  std::string_view name() const { return name_; }
  bool Accepts(const Object& object) const { return accepts_(object); }
  bool IsExactly(const Object& object) const { return std::type_index(typeid(object)) == type_; }
  friend bool operator==(const AssetType& a, const AssetType& b) { return a.type_ == b.type_; }

 private:
  using Test = bool (*)(const Object&);
  AssetType(std::string_view name, const std::type_info& type, Test accepts) : name_(name), type_(type), accepts_(accepts) {}

  template <typename T>
  static bool IsA(const Object& o) {
    const Object* p = &o;
    return dynamic_cast<const T*>(p) != nullptr;
  }
  template <typename T>
  static constexpr std::string_view TypeName() {
    if constexpr (std::is_same_v<T, SceneObject>)
      return "GameObject";  // object templates
    else if constexpr (std::is_same_v<T, Object>)
      return "Object";
    else
      return T::kTypeName;
  }

  std::string_view name_;
  std::type_index type_;
  Test accepts_;
};

}  // namespace engine
