#pragma once
// The engine's bridge to Java on Android: classes found by name, their static
// fields, and calls on objects. Off Android there is no bridge at all
// (JavaBridge::Current() is none). A Java exception surfaces as JavaException.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace device {

class JavaObject;

// A Java value as the host uses them: nothing (void, null), int, string or object.
using JavaValue = std::variant<std::monostate, int32_t, std::string, std::shared_ptr<JavaObject>>;

class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A Java class or object handle.
class JavaObject {
 public:
  virtual ~JavaObject() = default;

  // A static field of the object's class.
  virtual JavaValue GetStatic(std::string_view field) = 0;
  // An instance method (a static one on a class handle).
  virtual JavaValue Call(std::string_view method, std::span<const JavaValue> args) = 0;

  // Typed forms: throw JavaException when the value has another type.
  int32_t GetStaticInt(std::string_view field);
  std::string GetStaticString(std::string_view field);
  std::shared_ptr<JavaObject> GetStaticObject(std::string_view field);
  void CallVoid(std::string_view method, std::span<const JavaValue> args = {});
  std::string CallString(std::string_view method, std::span<const JavaValue> args = {});
  int32_t CallInt(std::string_view method, std::span<const JavaValue> args = {});
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // The class of that name; throws JavaException when there is none.
  virtual std::shared_ptr<JavaObject> FindClass(std::string_view name) = 0;

  // The bridge of the process (Java runs once per process): none off Android.
  static JavaBridge* Current();
  // Installed by the Android start-up, or by tests; none removes it.
  static void Install(std::unique_ptr<JavaBridge> bridge);
};

// The engine's Android player class; its static "currentActivity" is the activity.
inline constexpr std::string_view kPlayerClassName = "org.tessaro.engine.PlayerActivity";

}  // namespace device
