/*
 * Builds facade messages and turns their contents into text. ToString leaves the body to BodyText,
 * which tries a fixed set of plain types, then an engine object pointer, and finally falls back on
 * the type's name.
 */
#include "core/Message.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/engine/core/Object.h"

Message::Message(std::string name) : m_name(std::move(name)) {}

Message::Message(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}

// This form always holds a type, so an empty one prints as empty text, not "null".
Message::Message(std::string name, std::any body, std::string type)
    : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

std::string Message::ToString() const {
  return "Notification Name: " + m_name + "\nBody:" + BodyText(m_body) + "\nType:" + m_type.value_or("null");
}

namespace {

template <typename T>
bool TryText(const std::any& value, std::string& out) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and matches the
  // exact type only: a char body is not taken as an int.
  if (const T* v = std::any_cast<T>(&value)) {
    if constexpr (std::is_same_v<T, bool>)
      out = *v ? "true" : "false";
    else if constexpr (std::is_arithmetic_v<T>)
      out = fmt::format("{}", *v);
    else
      out = std::string(*v);
    return true;
  }
  return false;
}

template <typename... Ts>
bool TryTexts(const std::any& value, std::string& out) {
  return (TryText<Ts>(value, out) || ...);
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence the free deleter.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string BodyText(const std::any& body) {
  if (!body.has_value()) return "null";
  std::string out;
  if (TryTexts<std::string, std::string_view, const char*, bool, int, unsigned, int64_t, uint64_t, int16_t,
               uint16_t, float, double>(body, out))
    return out;
  // A pointer stored as a derived class does not match here and is printed as a type name.
  if (auto* object = std::any_cast<engine::Object*>(&body)) return *object ? (*object)->ToString() : "null";
  // Anything else is named by its type, which is what a reader of the log needs.
  return TypeName(body.type());
}
