// The list of printed calls and its view.
#include "records/printed_calls_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "screen/key_reading.h"
#include "screen/paged_list.h"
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

// The numbered entries; empty entries are left out, so every full page pauses whatever lies
// between.
std::vector<std::string> NumberedEntries(const PrintedCalls& printed) {
  std::vector<std::string> lines;
  // A count beyond the capacity (never made by RecordPrintedCall) reads no further.
  int last = std::min<int>(printed.PrintedCount, kPrintedCallsMax);
  for (int j = 1; j <= last; ++j) {
    const auto& call = printed.Calls[static_cast<std::size_t>(j - 1)];
    if (call.empty()) continue;
    lines.push_back(NumberedCall(j, call.str()));
  }
  return lines;
}

}  // namespace

void ShowPrintedCalls(const PrintedCalls& printed) {
  if (printed.PrintedCount <= 0) return;
  int rows = std::min<int>(printed.PrintedCount, kMaxViewRows);
  OpenPopup(kViewLeft, kViewTop, kViewRight, kViewTop + rows + 1, " PRINTED ", kTitleAttr,
            kFrameAttr);
  ClearWindow();
  WritePagedLines(NumberedEntries(printed), kLinesPerPage);
  GetKeyCode();
  ClosePopup();
}

}  // namespace torven
