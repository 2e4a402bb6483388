#pragma once
// Object templates for the UI extensions (cameras and models shown in the UI). In
// bundle mode a template comes through the template source the app installs
// (core/PrefabSource.h: the resource manager's template load); otherwise, or without
// a source, from the engine's built-in resources under "BundleResources". The answer is the template
// (a scene object) or none; a load may answer later, on another frame.
//
// RequestToken tells a late answer from a current one: each new request (or a
// reset) makes the earlier tokens stale.

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {
class SceneObject;
}

namespace Tessaro {

class TemplateLoader {
 public:
  using Done = std::function<void(engine::SceneObject* original)>;
  static void Load(std::string_view uri, Done done);
  // The built-in resources' template at "BundleResources/<uri>", or none.
  static engine::SceneObject* LoadBuiltIn(std::string_view uri);
};

class RequestToken {
 public:
  uint64_t Issue() { return ++current_; }
  bool IsCurrent(uint64_t token) const { return token == current_; }
  void Invalidate() { ++current_; }

 private:
  uint64_t current_ = 0;
};

}  // namespace Tessaro
