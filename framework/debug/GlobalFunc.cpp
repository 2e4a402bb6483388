#include "framework/debug/GlobalFunc.h"

#include <fmt/format.h>

#include <cmath>

std::string GlobalFunc::SecondToTime(float second) {
  if (!std::isfinite(second)) return "00:00:00";
  if (second < 0) return "-" + SecondToTime(-second);
  const double s = second;
  const double hours = std::floor(s / 3600);
  const double minutes = std::floor((s - hours * 3600) / 60);
  const double seconds = std::trunc(std::fmod(s, 60));
  auto part = [](double v) { return v < 10 ? fmt::format("0{:.0f}", v) : fmt::format("{:.0f}", v); };
  return part(hours) + ":" + part(minutes) + ":" + part(seconds);
}
