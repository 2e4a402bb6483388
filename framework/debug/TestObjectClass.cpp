#include "framework/debug/TestObjectClass.h"

#include <fmt/format.h>

namespace Tessaro {

std::string TestObjectClass::ToString() const { return fmt::format("name={} value1={} = value2={}", name, value1, value2); }

}  // namespace Tessaro
