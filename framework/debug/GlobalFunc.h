#pragma once
// Time formatting for the scripts.

#include <string>

struct GlobalFunc {
  // "hh:mm:ss"; hours are not limited to two digits. Negative input is formatted
  // as "-" and the time of its magnitude; NaN and infinities give "00:00:00".
  static std::string SecondToTime(float second);
};
