// The LAST PRINTED panel: each label's call on a numbered line, the oldest scrolled off.
#include "labels/last_printed.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_platform.h"

namespace torven::testing {
namespace {

TEST_F(PlatformTest, LastPrintedLinesAreNumberedAndScrollOnceThePanelIsFull) {
  std::uint8_t rows = 0;
  for (int n = 1; n <= 9; ++n) AddLastPrintedLine(rows, n, "Q" + std::to_string(n) + "AA");
  EXPECT_EQ(rows, 8);
  EXPECT_EQ(ScreenText(61, 17, 18), "  2. Q2AA         ");
  EXPECT_EQ(ScreenText(61, 24, 18), "  9. Q9AA         ");
}

}  // namespace
}  // namespace torven::testing
