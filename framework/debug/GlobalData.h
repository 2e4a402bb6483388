#pragma once
// Role states and their lookup by name.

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
