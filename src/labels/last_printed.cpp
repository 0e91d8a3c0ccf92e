// Adding a line to the LAST PRINTED panel.
#include "labels/last_printed.h"

#include <string>

#include "console/colours.h"
#include "console/console.h"
#include "model/printed_calls.h"
#include "model/screen_panels.h"
#include "screen/video_writer.h"

namespace torven {

namespace {

constexpr std::uint8_t kRowsMax =
    kLastPrintedPanel.frame.bottom - kLastPrintedPanel.frame.top - 1;  // inside the frame

}  // namespace

void AddLastPrintedLine(std::uint8_t& rowsUsed, int printedCount, std::string_view call) {
  SetBackground(kLastPrintedPanel.background);
  SetForeground(kLightGrey);
  SetWindow(kLastPrintedPanel.Inner());
  if (rowsUsed < kRowsMax) {
    ++rowsUsed;
  } else {
    MoveCursor(1, kRowsMax);
    WriteLineEnd();
  }
  // Written cut at the panel's edge: a long line must neither wrap nor scroll the panel.
  VideoWriteString(1, rowsUsed, NumberedCall(printedCount, call), CurrentAttr);
}

}  // namespace torven
