/*
 * Checks the grid's id storage at its edges: three fields packed into one int, positions outside
 * the grid, float points, refused allocations, and a size that no longer matches the arrays.
 * Grid() sets CellNum and then calls CreateCell, an order the tests need because setting the size
 * allocates nothing. The arrays are also read directly, so a write that lands in a wrong entry is
 * seen. The last two tests cover the texts of Size and Point and the arithmetic of Point.
 */
#include "world/grid/CellMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/Log.h"
#include "world/grid/Point.h"
#include "world/grid/Size.h"

namespace {

// The sink captures this object's address, so a capture must stay where it was built until its
// destructor removes the sink by id.
struct LogCapture {
  LogCapture() {
    id = engine::Log::AddSink([this](const engine::LogEntry& entry) {
      if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
    });
  }
  ~LogCapture() { engine::Log::RemoveSink(id); }
  int id;
  std::vector<std::string> errors;
};

// Checks with EXPECT because the ASSERT macros return without a value and cannot be used in a
// function that returns a map.
CellMap Grid(std::uint32_t width, std::uint32_t height) {
  CellMap map;
  map.CellNum = Size(width, height);
  EXPECT_TRUE(map.CreateCell());
  return map;
}

bool AllZero(const CellMap& map) {
  for (auto v : map.typeIDs) if (v) return false;
  for (auto v : map.cityIDs) if (v) return false;
  for (auto v : map.extendIDs) if (v) return false;
  for (auto v : map.maskIDs) if (v) return false;
  return true;
}

TEST(CellMap, PackedIdRoundTripsThroughACell) {
  CellMap map = Grid(4, 3);
  // typeID takes the low 8 bits, cityID the next 8 and ExtendID the rest: 5 + 3072 + 196608 =
  // 199685.
  const int id = 5 + 12 * 256 + 3 * 65536;
  map.SetCell(2, 1, id);
  auto cell = map.GetCell(2, 1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->typeID, 5);
  EXPECT_EQ(cell->cityID, 12);
  EXPECT_EQ(cell->ExtendID, 3);
  EXPECT_EQ(cell->ID(), id);
  EXPECT_EQ(cell->GetCountry(), 1);
  EXPECT_EQ(cell->GetCityCountry(), 2);
  // Row by row: (2, 1) of a 4-wide grid is entry 6.
  EXPECT_EQ(map.typeIDs[6], 5);
  // (1, 2) is entry 9; it would hold the id if x and y were swapped.
  EXPECT_EQ(map.GetCell(1, 2)->ID(), 0);
}

TEST(CellMap, AllBitsSetUnpackToTheFieldMaximaAndPackBackToMinusOne) {
  CellMap map = Grid(4, 3);
  map.SetMaskID(1, 1, 7);
  // -1 has all 32 bits set: 255 + 255 * 256 + 65535 * 65536 = 4294967295, which is -1 again as a
  // signed int.
  map.SetCell(1, 1, -1);
  auto cell = map.GetCell(1, 1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->typeID, 255);
  EXPECT_EQ(cell->cityID, 255);
  EXPECT_EQ(cell->ExtendID, 65535);
  EXPECT_EQ(cell->ID(), -1);
  EXPECT_EQ(map.GetMaskID(1, 1), 7);  // the mask is not part of the id
  cell->Clear();
  EXPECT_EQ(cell->ID(), 0);
}

TEST(CellMap, PositionsOutsideTheGridReadNothingAndWriteNothing) {
  CellMap map = Grid(4, 3);
  struct Case {
    int x, y;
    std::int64_t pos;
  };
  // Inside the grid the position is y * width + x: (3, 2) gives 2 * 4 + 3 = 11. Each coordinate
  // needs its own range check, since (4, 0) would otherwise give 4, the entry of (0, 1).
  const Case cases[] = {{3, 2, 11}, {0, 0, 0}, {4, 0, -1}, {-1, 0, -1}, {0, 3, -1}, {0, -1, -1},
                        {std::numeric_limits<int>::min(), 0, -1}, {0, std::numeric_limits<int>::max(), -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(map.GetPos(c.x, c.y), c.pos);
    if (c.pos >= 0) continue;
    map.SetCell(c.x, c.y, -1);
    map.SetMaskID(c.x, c.y, 9);
    EXPECT_EQ(map.GetMaskID(c.x, c.y), 0);
    EXPECT_FALSE(map.GetCell(c.x, c.y));
  }
  EXPECT_TRUE(AllZero(map));
}

TEST(CellMap, PointsTruncateTowardZeroAndNonFinitePointsAreOutside) {
  CellMap map = Grid(4, 3);
  map.SetCell(1, 0, 42);
  map.SetCell(0, 0, 7);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    engine::Vector2 point;
    int id;  // -2: none
  };
  // 1.9 becomes 1 and -0.5 becomes 0, which hits the cell holding 42; rounding down would put -0.5
  // outside. 3e9 does not fit an int, and converting such a float is undefined, so the range has
  // to be checked before the conversion.
  const Case cases[] = {{{1.9f, -0.5f}, 42}, {{-0.9f, 0.9f}, 7},         {{4.0f, 0}, -2},
                        {{NAN, 0}, -2},       {{0, kInf}, -2},            {{-kInf, 0}, -2},
                        {{3e9f, 0}, -2},      {{-3e9f, 0}, -2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
    auto cell = map.GetCell(c.point);
    if (c.id == -2) {
      EXPECT_FALSE(cell);
    } else {
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->ID(), c.id);
    }
  }
}

TEST(CellMap, OversizedGridsAreRefusedAndLeaveNoCells) {
  // 65536 x 65536 wraps to 0 in 32 bits; 16,777,217 x 1 is one cell above the cap.
  for (Size size : {Size(65536, 65536), Size(16'777'217, 1)}) {
    SCOPED_TRACE(size.ToString());
    CellMap map = Grid(4, 3);
    LogCapture log;
    map.CellNum = size;
    EXPECT_FALSE(map.CreateCell());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("16777216"), std::string::npos) << log.errors[0];
    EXPECT_TRUE(map.typeIDs.empty());
    // Inside the size, but there are no cells behind it.
    EXPECT_EQ(map.GetPos(3, 0), 3);
    // GetPos goes by CellNum alone, so reads and writes also have to compare the position with the
    // array length.
    map.SetCell(3, 0, 1);
    map.SetMaskID(3, 0, 1);
    EXPECT_FALSE(map.GetCell(3, 0));
    EXPECT_EQ(map.GetMaskID(3, 0), 0);
  }
}

TEST(CellMap, ASizeChangedWithoutAllocatingNeverReachesPastTheArrays) {
  CellMap map = Grid(4, 3);
  map.Reset();
  EXPECT_EQ(map.CellNum, Size());
  EXPECT_EQ(map.typeIDs.size(), 12u);  // kept
  EXPECT_FALSE(map.GetCell(0, 0));

  map.CellNum = Size(8, 8);
  // (7, 7) is position 63 of the 8-wide size, while the arrays still have 12 entries.
  map.SetCell(7, 7, 5);
  map.SetMaskID(7, 7, 5);
  EXPECT_FALSE(map.GetCell(7, 7));
  EXPECT_EQ(map.GetMaskID(7, 7), 0);
  EXPECT_TRUE(AllZero(map));
  map.SetCell(3, 1, 5);  // entry 11, the last one there is
  EXPECT_EQ(map.typeIDs[11], 5);
}

TEST(GridValues, Texts) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string text, expected;
  };
  // Floats come out with at most seven significant digits, without an exponent or trailing zeros:
  // 123456789 reads 123456800. Negative zero loses its sign.
  const Case cases[] = {
      {Size(12, 8).ToString(), "12,8"},
      {Size(4294967295u, 0).ToString(), "4294967295,0"},
      {Size(Size(3, 4)).ToString(), "3,4"},
      {Point().ToString(), "0,0"},
      {Point(1.5f, 2).ToString(), "1.5,2"},
      {Point(-0.0f, -2.5f).ToString(), "0,-2.5"},
      {Point(0.1f, 1.2345678f).ToString(), "0.1,1.234568"},
      {Point(1e10f, 1e-5f).ToString(), "10000000000,0.00001"},
      {Point(123456789.0f, -0.000123456789f).ToString(), "123456800,-0.0001234568"},
      {Point(12345678.0f, 100).ToString(), "12345680,100"},
      {Point(kNan, -kInf).ToString(), "NaN,-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(GridValues, PointArithmetic) {
  const Point p(1, 2);
  EXPECT_EQ(p * 3, Point(3, 6));
  EXPECT_EQ(3 * p, Point(3, 6));
  EXPECT_EQ(p * -1, Point(-1, -2));
  EXPECT_EQ(p + Point(0.5f, -4), Point(1.5f, -2));
  EXPECT_EQ(p - Point(0.5f, -4), Point(0.5f, 6));
}

}  // namespace
