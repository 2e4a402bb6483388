/*
 * Looks up role states by name, formats seconds as a clock text and prints the sample record.
 */
#include "framework/GlobalData.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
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

std::string GlobalFunc::SecondToTime(float second) {
  if (!std::isfinite(second)) return "00:00:00";
  // Recurses once with the positive magnitude: -75 gives "-" and "00:01:15".
  if (second < 0) return "-" + SecondToTime(-second);
  const double s = second;
  // Works in double and cuts fractions off instead of rounding. For 3725.9, hours are 1, minutes
  // floor(125.9 / 60) = 2 and seconds 5, giving "01:02:05".
  const double hours = std::floor(s / 3600);
  const double minutes = std::floor((s - hours * 3600) / 60);
  const double seconds = std::trunc(std::fmod(s, 60));
  // Pads one-digit parts to two; larger values keep all their digits, so 100 hours print as "100".
  auto part = [](double v) { return v < 10 ? fmt::format("0{:.0f}", v) : fmt::format("{:.0f}", v); };
  return part(hours) + ":" + part(minutes) + ":" + part(seconds);
}

namespace Tessaro {

std::string TestObjectClass::ToString() const { return fmt::format("name={} value1={} = value2={}", name, value1, value2); }

}  // namespace Tessaro
