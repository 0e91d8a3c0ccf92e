// The paged list of the F2 view and of the log's report.
#include "screen/paged_list.h"

#include "console/console.h"
#include "screen/key_reading.h"

namespace torven {

namespace {

constexpr char kDownArrow = 0x19;  // code page 437 glyph

void PauseForMore() {
  WriteText("   ...more ");
  WriteText(std::string(3, kDownArrow));
  GetKeyCode();
}

}  // namespace

void WritePagedLines(const std::vector<std::string>& lines, int linesPerPage) {
  int lineCounter = 0;
  bool lineOpen = false;
  for (const std::string& line : lines) {
    if (++lineCounter == linesPerPage) {
      WriteLineEnd();  // a full page lies above
      PauseForMore();
      lineCounter = 0;
    }
    if (lineOpen) WriteLineEnd();
    WriteText(line);
    lineOpen = true;
  }
}

}  // namespace torven
