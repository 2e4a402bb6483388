#pragma once
// A sample record with a text form.

#include <string>

namespace Tessaro {

class TestObjectClass {
 public:
  TestObjectClass(std::string name, int value1, float value2)
      : name(std::move(name)), value1(value1), value2(value2) {}

  // "name={0} value1={1} = value2={2}"
  std::string ToString() const;

  std::string name;
  int value1;
  float value2;
};

}  // namespace Tessaro
