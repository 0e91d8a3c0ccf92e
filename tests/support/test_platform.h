// Shared fixture: a fresh screen, console and generator on the test front end for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/video_bios.h"
#include "process/random.h"
#include "support/fake_devices.h"

namespace torven::testing {

// The characters of count cells from 1-based screen column x of row y.
inline std::string ScreenText(int x, int y, int count) {
  return Video().cells.Text(x - 1, y - 1, count);
}
// The attributes of the same cells, as bytes.
inline std::string ScreenAttrs(int x, int y, int count) {
  return Video().cells.Attrs(x - 1, y - 1, count);
}
// The cell at 1-based screen column x and row y.
inline Cell ScreenCell(int x, int y) {
  return Video().cells.At(x - 1, y - 1);
}

class PlatformTest : public ::testing::Test {
 protected:
  PlatformTest() {
    ResetVideo();
    ResetRandom();
    InitConsole();
  }

  FakeDevices devices;
};

}  // namespace torven::testing
