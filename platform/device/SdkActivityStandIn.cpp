/*
 * Imitates the Java side in memory. Install chains the parts together: the bridge finds the player
 * class, whose currentActivity field yields the activity, and the activity then answers by field
 * or method name. Unknown names throw a JavaException whose text begins with the matching Java
 * error class.
 */
#include "platform/device/SdkActivityStandIn.h"

#include <fmt/format.h>

namespace device {

JavaValue SdkActivityStandIn::GetStatic(std::string_view field) {
  // Fields are read at the time of the call, so a value set after Install is seen by the next
  // read.
  if (field == "sChannel") return sChannel;
  if (field == "sAccountChannel") return sAccountChannel;
  if (field == "sMoneyChannel") return sMoneyChannel;
  throw JavaException(fmt::format("java.lang.NoSuchFieldError: {}", field));
}

JavaValue SdkActivityStandIn::Call(std::string_view method, std::span<const JavaValue> args) {
  // Recorded before anything can throw, so failing and unknown methods show up in calls too.
  calls.push_back({std::string(method), std::vector<JavaValue>(args.begin(), args.end())});
  if (failingMethods.contains(method)) throw JavaException(fmt::format("java.lang.RuntimeException: {} failed", method));
  if (method == "doGameEvent" || method == "doRestart") return {};
  // Names are compared exactly, so callers have to use this very spelling.
  if (method == "GetDeveceUUID") return deviceUuid;
  if (method == "GetNotchScreenHeight") return notchScreenHeight;
  throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}", method));
}

std::shared_ptr<SdkActivityStandIn> SdkActivityStandIn::Install() {
  auto activity = std::make_shared<SdkActivityStandIn>();
  auto player = std::make_shared<StandInJavaClass>();
  // The class shares the activity, the bridge shares the class and the process slot owns the
  // bridge. The returned pointer keeps the activity usable even after the bridge is replaced.
  player->statics.emplace("currentActivity", std::shared_ptr<JavaObject>(activity));
  auto bridge = std::make_unique<StandInJavaBridge>();
  bridge->classes.emplace(std::string(kPlayerClassName), player);
  JavaBridge::Install(std::move(bridge));
  return activity;
}

std::shared_ptr<JavaObject> StandInJavaBridge::FindClass(std::string_view name) {
  if (auto it = classes.find(name); it != classes.end()) return it->second;
  throw JavaException(fmt::format("java.lang.ClassNotFoundException: {}", name));
}

JavaValue StandInJavaClass::GetStatic(std::string_view field) {
  if (auto it = statics.find(field); it != statics.end()) return it->second;
  throw JavaException(fmt::format("java.lang.NoSuchFieldError: {}", field));
}

// The class handle offers fields only, so any method call on it throws.
JavaValue StandInJavaClass::Call(std::string_view method, std::span<const JavaValue>) {
  throw JavaException(fmt::format("java.lang.NoSuchMethodError: {}", method));
}

}  // namespace device
