// The error box in a pop-up window of its own.
#include "screen/error_box.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "screen/cursor.h"
#include "screen/popup.h"
#include "screen/video_writer.h"

namespace torven {

namespace {

constexpr std::uint8_t kWhiteOnRed = 0x4F;   // box interior, title and message
constexpr std::uint8_t kYellowOnRed = 0x4E;  // frame and "ESC."
constexpr std::size_t kMaxMessage = 255;     // a length-prefixed string
constexpr int kCentreColumn = 40;
constexpr int kMaxHalfWidth = 39;  // the box then spans screen columns 1 to 79
constexpr int kHalfWidthMargin = 8;
constexpr int kTopRow = 12;
constexpr int kBottomRow = 14;
constexpr int kTextColumn = 3;
constexpr int kEscColumnAfterMessage = 10;  // "Press " and one blank after the message

}  // namespace

void ShowError(std::string_view message) {
  HideCursor();
  const std::uint8_t callerAttr = CurrentAttr;
  std::string_view shown = message.substr(0, std::min(message.size(), kMaxMessage));
  int length = static_cast<int>(shown.size());
  int half = std::min((length + 1) / 2 + kHalfWidthMargin, kMaxHalfWidth);
  OpenPopup(kCentreColumn - half, kTopRow, kCentreColumn + half, kBottomRow, "Error", kWhiteOnRed,
            kYellowOnRed);
  CurrentAttr = kWhiteOnRed;
  ClearWindow();
  VideoWriteString(kTextColumn, 1, std::string(shown) + "Press ", kWhiteOnRed);
  VideoWriteString(length + kEscColumnAfterMessage, 1, "ESC.", kYellowOnRed);
  while (WaitKey() != kKeyEsc) {
  }
  ClosePopup();
  ShowCursor();
  CurrentAttr = callerAttr;
}

}  // namespace torven
