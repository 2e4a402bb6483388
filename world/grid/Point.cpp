/*
 * Writes a point as text: to_chars rounds each coordinate in scientific form, and the decimal
 * point is then placed by hand from the exponent.
 */
#include "world/grid/Point.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

std::string FormatPointCoordinate(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // -0 too

  // Seven significant digits as d.dddddde±x, then laid out as a plain decimal.
  char buffer[32];
  // Precision 6 counts the digits after the first, seven in all. The longest result fits the
  // buffer easily, so ec is not tested.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::scientific, 6);
  std::string_view text(buffer, static_cast<size_t>(end - buffer));
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // The decimal point goes after digit number exponent + 1.
  std::string out = negative ? "-" : "";
  // 1234.5 has digits "12345" and exponent 3, so four digits precede the point. 0.05 has "5" and
  // -2, so point is -1 and one zero follows "0.". 1200 has "12" and 3, so two zeros are appended.
  int point = exponent + 1;
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (static_cast<size_t>(point) >= digits.size()) {
    out += digits;
    out.append(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(point));
    out += '.';
    out += digits.substr(static_cast<size_t>(point));
  }
  return out;
}

std::string Point::ToString() const { return FormatPointCoordinate(X) + "," + FormatPointCoordinate(Y); }
