#include <gtest/gtest.h>

#include "platform/engine/core/Log.h"

// Tests assert log texts through LogCapture; keep stderr quiet unless asked.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("TESSARO_TEST_LOG")) engine::Log::SetStderrEnabled(false);
  return RUN_ALL_TESTS();
}
