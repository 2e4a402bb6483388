#pragma once
// One cell read out of a CellMap: terrain type, city number and extension number.
// The city number holds the country in its tens and the city within the country
// in its units.

#include <cstdint>

class CellInfo {
 public:
  void Clear() { typeID = cityID = ExtendID = 0; }
  int GetCountry() const { return cityID / 10; }
  int GetCityCountry() const { return cityID % 10; }

  // Packed cell id: type in bits 0-7, city in bits 8-15, extension in bits 16-31,
  // wrapping like 32-bit arithmetic (an extension of 65535 and the rest 255 give -1).
  int ID() const {
    std::uint32_t id = static_cast<std::uint32_t>(typeID) + static_cast<std::uint32_t>(cityID) * 256u +
                       static_cast<std::uint32_t>(ExtendID) * 65536u;
    return static_cast<int>(id);
  }

  int typeID = 0;
  int cityID = 0;
  int ExtendID = 0;
};
