// The label preview: a window per label size and the label's lines arranged for the screen.
#include "labels/label_preview.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "model/label_settings.h"
#include "model/label_sizes.h"
#include "model/screen_panels.h"
#include "screen/key_reading.h"
#include "screen/popup.h"

namespace torven {

namespace {

constexpr std::uint8_t kTitleAttr = kYellow;  // on black
constexpr std::uint8_t kFrameAttr = kLightMagenta;

// Window columns, frame included: the narrow sizes, the wide sizes and size F condensed, size F
// in the standard font.
struct Columns {
  int left, right;
};
constexpr Columns kNarrowColumns{16, 64};
constexpr Columns kWideColumns{10, 70};
constexpr Columns kUserColumns{15, 65};
constexpr int kTopRow = 5;  // of the fixed sizes

// The blank lines the fixed sizes' windows keep above and below the label's block.
struct Blanks {
  int above, below;
};
constexpr std::array<Blanks, kSizeF> kFixedBlanks{{
    /* A */ {1, 0},
    /* B */ {2, 2},
    /* C */ {1, 1},
    /* D */ {2, 2},
    /* E */ {3, 2},
}};
constexpr std::string_view kUserTitle = " USER DEFINED ";

// The preview of one shape: the window in screen coordinates and the line ends around the text.
struct PreviewPlan {
  int left, top, right, bottom;
  std::string_view title;
  int blanksAbove, blanksBelow;
  bool endLastLine;
};

// The row of a window's bottom frame, insideRows below its top frame row.
int BottomRow(int top, int insideRows) {
  return top + insideRows + 1;
}

// Size F centres its text block of textLines, rounding the space above down; the short block's
// greeting ends without a line end, so five rows hold it without scrolling.
PreviewPlan UserPlan(const LabelShape& shape, std::uint8_t userFont, std::size_t textLines) {
  int rows = std::clamp(shape.UserRows, kUserRowsMin, kUserRowsMax);
  const Columns& columns = userFont == kFontCondensed ? kWideColumns : kUserColumns;
  int top = (kWholeScreen.bottom - rows) / 2;
  int blanksAbove = (rows - static_cast<int>(textLines)) / 2;
  return {columns.left,
          top,
          columns.right,
          BottomRow(top, rows),
          kUserTitle,
          blanksAbove,
          0,
          BlockFor(shape) != LabelBlock::Short};
}

// A fixed size's window is as wide as the label and as high as its lines.
PreviewPlan PlanFor(const LabelShape& shape, std::uint8_t userFont, std::size_t textLines) {
  if (shape.LabelSize >= kSizeF) return UserPlan(shape, userFont, textLines);
  const Columns& columns = IsNarrowLabel(shape.LabelSize) ? kNarrowColumns : kWideColumns;
  int bottom = BottomRow(kTopRow, static_cast<int>(FixedLabelLines(shape.LabelSize)));
  const Blanks& blanks = kFixedBlanks[shape.LabelSize];
  return {columns.left, kTopRow,      columns.right, bottom, PreviewTitle(shape.LabelSize),
          blanks.above, blanks.below, true};
}

void WriteLineEnds(int count) {
  for (int i = 0; i < count; ++i) WriteLineEnd();
}

// Each line cut one short of the window's width, so that none wraps or fills its row.
void WriteLines(const std::vector<std::string>& lines, bool endLastLine, const PreviewPlan& plan) {
  std::size_t room = static_cast<std::size_t>(plan.right - plan.left - 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    WriteText(std::string_view(lines[i]).substr(0, room));
    if (i + 1 < lines.size() || endLastLine) WriteLineEnd();
  }
}

// Closes the preview on the first key; keys typed ahead of it are discarded with it, so none
// reaches the dialog underneath.
void WaitAndClose() {
  GetKeyCode();
  FlushKeys();
  ClosePopup();
}

}  // namespace

void ShowLabelPreview(PreviewMode mode, const LabelContent& content, const LabelShape& shape,
                      std::uint8_t userFont) {
  std::vector<std::string> lines = MarginedLines(content, shape);
  PreviewPlan plan = PlanFor(shape, userFont, lines.size());
  // A label of several contacts fills the window as it fills the label, from its first line.
  if (ConfirmsSeveral(content, shape)) plan.blanksAbove = plan.blanksBelow = 0;
  OpenPopup(plan.left, plan.top, plan.right, plan.bottom, plan.title, kTitleAttr, kFrameAttr);
  ClearWindow();
  WriteLineEnds(plan.blanksAbove);
  WriteLines(lines, plan.endLastLine, plan);
  WriteLineEnds(plan.blanksBelow);
  if (mode == PreviewMode::WaitForKey) WaitAndClose();
}

}  // namespace torven
