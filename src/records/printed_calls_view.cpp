// The list of printed calls and its view.
#include "records/printed_calls_view.h"

#include <algorithm>
#include <string>

#include "platform/colours.h"
#include "platform/console.h"
#include "screen/keys.h"
#include "screen/popup.h"

namespace torven {

namespace {

constexpr int kViewLeft = 58;
constexpr int kViewTop = 2;
constexpr int kViewRight = 78;
constexpr int kMaxViewRows = 20;  // inside the frame
constexpr std::uint8_t kTitleAttr = kLightRed;
constexpr std::uint8_t kFrameAttr = kYellow;

// Lines shown between two pauses; the first page has one line less, as the window's last row is
// left for the pause line.
constexpr int kLinesPerPage = 19;
constexpr int kNumberWidth = 3;
constexpr char kDownArrow = 0x19;  // code page 437 glyph

// Writes the pause line and waits for any key. Both halves of an extended key are taken, so no
// scan code is left behind to end the next wait or to be typed into the form.
void PauseForMore() {
  WriteText("   ...more ");
  WriteText(std::string(3, kDownArrow));
  GetKeyCode();
}

// Writes the numbered entries; a line end goes between two lines, never after the last, so the
// last line does not scroll the window.
void ListEntries(const PrintedCalls& printed) {
  int lineCounter = 0;
  bool lineOpen = false;
  // A count beyond the capacity (never made by RecordPrintedCall) reads no further.
  int last = std::min<int>(printed.PrintedCount, kPrintedCallsMax);
  for (int j = 1; j <= last; ++j) {
    const auto& call = printed.Calls[static_cast<std::size_t>(j - 1)];
    if (call.empty()) continue;
    // Empty entries are not counted, so every full page pauses whatever lies between.
    if (++lineCounter == kLinesPerPage) {
      WriteLineEnd();  // a full page lies above
      PauseForMore();
      lineCounter = 0;
    }
    if (lineOpen) WriteLineEnd();
    WriteNumber(j, kNumberWidth);
    WriteText(". ");
    WriteText(call);
    lineOpen = true;
  }
}

}  // namespace

void ShowPrintedCalls(const PrintedCalls& printed) {
  if (printed.PrintedCount <= 0) return;
  int rows = std::min<int>(printed.PrintedCount, kMaxViewRows);
  OpenPopup(kViewLeft, kViewTop, kViewRight, kViewTop + rows + 1, " PRINTED ", kTitleAttr,
            kFrameAttr);
  ClearWindow();
  ListEntries(printed);
  GetKeyCode();
  ClosePopup();
}

}  // namespace torven
