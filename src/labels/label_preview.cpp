// The label preview: a window per label size and the label's lines arranged for the screen.
#include "labels/label_preview.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/console.h"
#include "model/label_settings.h"
#include "model/panels.h"
#include "screen/keys.h"
#include "screen/popup.h"

namespace torven {

namespace {

constexpr std::uint8_t kTitleAttr = kYellow;  // on black
constexpr std::uint8_t kFrameAttr = kLightMagenta;

// Window columns: the 3.5-inch sizes, the 4-inch sizes, size F in the standard font.
constexpr int kNarrowLeft = 16, kNarrowRight = 64;
constexpr int kWideLeft = 10, kWideRight = 70;
constexpr int kUserLeft = 15, kUserRight = 65;
constexpr int kTopRow = 5;  // of the fixed sizes

// How the fixed sizes' windows and lines are laid out; lines come from the label's block.
struct FixedPreview {
  int left, right, bottom;
  std::string_view title;
  int blanksAbove, blanksBelow;
};

constexpr FixedPreview kFixed[] = {
    /* A */ {kNarrowLeft, kNarrowRight, 14, " V I E W   1 X 3.5 ", 1, 0},
    /* B */ {kNarrowLeft, kNarrowRight, 18, " V I E W   1.5 X 3.5 ", 2, 2},
    /* C */ {kWideLeft, kWideRight, 14, " V I E W  1 X 4 ", 1, 1},
    /* D */ {kWideLeft, kWideRight, 18, " V I E W  1.5 X 4 ", 2, 2},
    /* E */ {kWideLeft, kWideRight, 22, " V I E W  2 X 4 ", 3, 2},
};
constexpr std::string_view kUserTitle = " USER DEFINED ";

// The preview of one shape: the window in screen coordinates and the line ends around the text.
struct PreviewPlan {
  int left, top, right, bottom;
  std::string_view title;
  int blanksAbove, blanksBelow;
  bool endLastLine;
};

// Size F centres its text block of textLines, rounding the space above down; the short block's
// greeting ends without a line end, so five rows hold it without scrolling.
PreviewPlan UserPlan(const LabelShape& shape, std::uint8_t userFont, std::size_t textLines) {
  int rows = std::clamp(shape.UserRows, kUserRowsMin, kUserRowsMax);
  bool wide = userFont == kFontCondensed;
  int top = (kWholeScreen.bottom - rows) / 2;
  int blanksAbove = (rows - static_cast<int>(textLines)) / 2;
  return {wide ? kWideLeft : kUserLeft,
          top,
          wide ? kWideRight : kUserRight,
          top + rows + 1,
          kUserTitle,
          blanksAbove,
          0,
          BlockFor(shape) != LabelBlock::Short};
}

PreviewPlan PlanFor(const LabelShape& shape, std::uint8_t userFont, std::size_t textLines) {
  if (shape.LabelSize >= kSizeF) return UserPlan(shape, userFont, textLines);
  const FixedPreview& f = kFixed[shape.LabelSize];
  return {f.left, kTopRow, f.right, f.bottom, f.title, f.blanksAbove, f.blanksBelow, true};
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
