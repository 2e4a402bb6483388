#pragma once
// Role states by name, a time formatter and a sample record.

#include <cstdint>
#include <string>
#include <string_view>

enum class ROLE_STATE : int32_t {
  Idle = 0,
  Walk = 1,
  Run = 2,
  Resist = 3,
  Rest = 4,
  None = 5,
  Sleep = 6,
  Awake = 7,
  Skill = 8,
  CutDown = 9,
  Mining = 10,
  FightIdle = 11,
  Show = 12,
};

struct GlobalData {
  // The value of the named state, matched exactly. Only the states the scripts ask
  // for by name are mapped; every other text gives 0 (Idle).
  static int GetRoleState(std::string_view stateName);
};

struct GlobalFunc {
  // "hh:mm:ss"; hours are not limited to two digits. Negative input is formatted
  // as "-" and the time of its magnitude; NaN and infinities give "00:00:00".
  static std::string SecondToTime(float second);
};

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
