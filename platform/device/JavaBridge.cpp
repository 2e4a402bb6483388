/*
 * Holds the process's Java bridge and builds the typed accessors on the two virtual calls,
 * GetStatic and Call. Each accessor fetches a JavaValue and, except for CallVoid, passes it
 * through Expect, which unpacks the wanted type or throws.
 */
#include "platform/device/JavaBridge.h"

#include <fmt/format.h>

namespace device {
namespace {

std::unique_ptr<JavaBridge>& Installed() {
  static std::unique_ptr<JavaBridge> bridge;
  return bridge;
}

// Null counts as a wrong type here, so callers that accept null test for it first. A string found
// in an int field sChannel throws "field sChannel: unexpected Java type".
template <typename T>
T Expect(JavaValue value, std::string_view what, std::string_view name) {
  if (auto* typed = std::get_if<T>(&value)) return std::move(*typed);
  throw JavaException(fmt::format("{} {}: unexpected Java type", what, name));
}

}  // namespace

// An int has no null form, so an empty value throws here.
int32_t JavaObject::GetStaticInt(std::string_view field) { return Expect<int32_t>(GetStatic(field), "field", field); }

std::string JavaObject::GetStaticString(std::string_view field) {
  JavaValue value = GetStatic(field);
  if (std::holds_alternative<std::monostate>(value)) return {};  // a null string reads as empty
  return Expect<std::string>(std::move(value), "field", field);
}

std::shared_ptr<JavaObject> JavaObject::GetStaticObject(std::string_view field) {
  JavaValue value = GetStatic(field);
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  return Expect<std::shared_ptr<JavaObject>>(std::move(value), "field", field);
}

// The result is dropped whatever its type; an exception from Call still reaches the caller.
void JavaObject::CallVoid(std::string_view method, std::span<const JavaValue> args) { Call(method, args); }

std::string JavaObject::CallString(std::string_view method, std::span<const JavaValue> args) {
  JavaValue value = Call(method, args);
  if (std::holds_alternative<std::monostate>(value)) return {};
  return Expect<std::string>(std::move(value), "method", method);
}

int32_t JavaObject::CallInt(std::string_view method, std::span<const JavaValue> args) {
  return Expect<int32_t>(Call(method, args), "method", method);
}

JavaBridge* JavaBridge::Current() { return Installed().get(); }

// The previous bridge is destroyed, so pointers taken from Current() earlier must not be used
// again. Installing null makes Current() answer null.
void JavaBridge::Install(std::unique_ptr<JavaBridge> bridge) { Installed() = std::move(bridge); }

}  // namespace device
