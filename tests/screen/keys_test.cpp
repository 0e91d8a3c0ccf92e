// Key codes and emptying the keyboard buffer.
#include "screen/keys.h"

#include "support/test_platform.h"

namespace torven::testing {
namespace {

using KeysTest = PlatformTest;

// Feeds plain and extended keys to the test devices, then checks the single code GetKeyCode makes
// of each and what FlushKeys removes.
TEST_F(KeysTest, OrdinaryKeysGiveTheirCharacterAndExtendedKeysScanTimes256) {
  devices.Type("a");
  devices.PressExtended(kScanUp);
  devices.PressExtended(kScanDown);
  devices.Press(kKeyEsc);
  devices.Press(0xE1);  // a glyph above 127 is still a character
  EXPECT_EQ(GetKeyCode(), 'a');
  EXPECT_EQ(GetKeyCode(), kKeyCodeUp);
  EXPECT_EQ(GetKeyCode(), kKeyCodeDown);
  EXPECT_EQ(GetKeyCode(), kKeyCodeEsc);
  EXPECT_EQ(GetKeyCode(), 0xE1);
}

// Four keys are queued but three are due, so one is left; Pause must reach 1000 before z can be
// read.
TEST_F(KeysTest, FlushDropsWaitingKeysWithBothHalvesButNotLaterOnes) {
  devices.Type("ab");
  devices.PressExtended(kScanF1);
  devices.PressAt(1000, KeyEvent{'z', 0});
  FlushKeys();
  EXPECT_EQ(devices.KeysLeft(), 1u);
  EXPECT_FALSE(KeyWaiting());
  Pause(1000);
  EXPECT_EQ(GetKeyCode(), 'z');
}

// The 0 from WaitKey means a scan code is still to come, so the flush has to clear it though no
// new key was pressed.
TEST_F(KeysTest, FlushTakesTheScanCodeLeftPendingByAnEarlierRead) {
  devices.PressExtended(kScanF5);
  EXPECT_EQ(WaitKey(), 0);
  FlushKeys();
  EXPECT_FALSE(KeyWaiting());
  devices.Type("q");
  EXPECT_EQ(GetKeyCode(), 'q');
}

}  // namespace
}  // namespace torven::testing
