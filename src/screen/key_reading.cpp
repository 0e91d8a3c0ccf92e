// Key codes over the console's key reads.
#include "screen/key_reading.h"

#include "console/console.h"

namespace torven {

namespace {
constexpr int kScanShift = 8;  // the scan code of an extended key is the high byte of its code
}  // namespace

KeyCode GetKeyCode() {
  std::uint8_t ch = WaitKey();
  if (ch != kKeyExtended) return ch;
  return static_cast<KeyCode>(WaitKey() << kScanShift);
}

void FlushKeys() {
  while (KeyWaiting()) WaitKey();
}

}  // namespace torven
