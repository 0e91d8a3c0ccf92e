// Cursor shapes through the video BIOS.
#include "screen/cursor.h"

#include "platform/video_bios.h"

namespace torven {

namespace {
constexpr unsigned char kHiddenLines = 0x20;  // bit 5 of the first scan line hides the cursor
constexpr unsigned char kNormalFirst = 6;
constexpr unsigned char kNormalLast = 7;
}  // namespace

void HideCursor() {
  SetCursorShape(kHiddenLines, kHiddenLines);
}

void ShowCursor() {
  SetCursorShape(kNormalFirst, kNormalLast);
}

}  // namespace torven
