// Cursor shapes through the video BIOS.
#include "screen/cursor.h"

#include "console/video_bios.h"

namespace torven {

namespace {
constexpr unsigned char kHiddenLines = kCursorHiddenBit;  // both scan lines, with the hiding bit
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
