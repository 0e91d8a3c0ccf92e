// Key codes and emptying the keyboard buffer.
#include "screen/key_reading.h"

#include "support/test_platform.h"

namespace torven::testing {
namespace {

using KeysTest = PlatformTest;

// Queues key presses on the test devices and checks that GetKeyCode reads them back in order and
// FlushKeys leaves nothing half read.
TEST_F(KeysTest, OrdinaryKeysGiveTheirCharacterAndExtendedKeysScanTimes256) {
  devices.Type("a");
  devices.Press(kUp);
  devices.Press(kDown);
  devices.Press(kEsc);
  devices.Press(Char(0xE1));  // a glyph above 127 is still a character
  EXPECT_EQ(GetKeyCode(), 'a');
  EXPECT_EQ(GetKeyCode(), kKeyCodeUp);
  EXPECT_EQ(GetKeyCode(), kKeyCodeDown);
  EXPECT_EQ(GetKeyCode(), kKeyCodeEsc);
  EXPECT_EQ(GetKeyCode(), 0xE1);
}

// The z is due only at 1000, so after the flush KeysLeft counts it while KeyWaiting is still
// false.
TEST_F(KeysTest, FlushDropsWaitingKeysWithBothHalvesButNotLaterOnes) {
  devices.Type("ab");
  devices.Press(kF1);
  devices.PressAt(1000, Char('z'));
  FlushKeys();
  EXPECT_EQ(devices.KeysLeft(), 1u);
  EXPECT_FALSE(KeyWaiting());
  Pause(1000);
  EXPECT_EQ(GetKeyCode(), 'z');
}

// WaitKey gives 0 as the first half of F5; an unflushed second half would be read ahead of q.
TEST_F(KeysTest, FlushTakesTheScanCodeLeftPendingByAnEarlierRead) {
  devices.Press(kF5);
  EXPECT_EQ(WaitKey(), 0);
  FlushKeys();
  EXPECT_FALSE(KeyWaiting());
  devices.Type("q");
  EXPECT_EQ(GetKeyCode(), 'q');
}

}  // namespace
}  // namespace torven::testing
