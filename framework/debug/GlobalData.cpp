#include "framework/debug/GlobalData.h"

#include <array>
#include <utility>

int GlobalData::GetRoleState(std::string_view stateName) {
  static constexpr std::array<std::pair<std::string_view, ROLE_STATE>, 8> kMapped{{
      {"Idle", ROLE_STATE::Idle},
      {"Walk", ROLE_STATE::Walk},
      {"Run", ROLE_STATE::Run},
      {"Resist", ROLE_STATE::Resist},
      {"None", ROLE_STATE::None},
      {"Sleep", ROLE_STATE::Sleep},
      {"Awake", ROLE_STATE::Awake},
      {"Skill", ROLE_STATE::Skill},
  }};
  for (const auto& [name, state] : kMapped)
    if (name == stateName) return static_cast<int>(state);
  return 0;
}
