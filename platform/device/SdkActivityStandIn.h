#pragma once
// A stand-in for the Android activity that carries the publisher's SDK integration,
// reached through a stand-in Java bridge. Its fields are settable, its answers
// chosen, every method call is recorded, and any method can be made to throw.
//
//   auto* activity = device::SdkActivityStandIn::Install();  // bridge + activity
//   activity->sChannel = 4;
//   ... activity->calls ...
//   device::JavaBridge::Install(nullptr);                  // no bridge again

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/device/JavaBridge.h"

namespace device {

class SdkActivityStandIn : public JavaObject {
 public:
  // Static fields of the activity class.
  int32_t sChannel = 0;
  std::string sAccountChannel = "vostrel";
  std::string sMoneyChannel = "default";

  // Answers of the methods that return something.
  std::string deviceUuid;
  int32_t notchScreenHeight = 0;

  struct Invocation {
    std::string method;
    std::vector<JavaValue> args;
  };
  std::vector<Invocation> calls;
  std::set<std::string, std::less<>> failingMethods;  // these throw JavaException

  JavaValue GetStatic(std::string_view field) override;
  JavaValue Call(std::string_view method, std::span<const JavaValue> args) override;

  // Installs a bridge whose player class hands out this activity; returns it.
  static std::shared_ptr<SdkActivityStandIn> Install();
};

// A bridge with a fixed set of classes by name.
class StandInJavaBridge : public JavaBridge {
 public:
  std::map<std::string, std::shared_ptr<JavaObject>, std::less<>> classes;
  std::shared_ptr<JavaObject> FindClass(std::string_view name) override;
};

// A class handle whose static fields are given objects.
class StandInJavaClass : public JavaObject {
 public:
  std::map<std::string, JavaValue, std::less<>> statics;
  JavaValue GetStatic(std::string_view field) override;
  JavaValue Call(std::string_view method, std::span<const JavaValue> args) override;
};

}  // namespace device
