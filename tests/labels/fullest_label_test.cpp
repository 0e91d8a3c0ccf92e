// The fullest label of each shape: a label whose every field is full, written with other
// characters, has exactly its lines, none longer; so no label of a run is drawn larger.
#include "labels/fullest_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "labels/print_job.h"

namespace torven {
namespace {

// The columns each line of bytes takes: its longest stretch between carriage returns.
std::vector<std::size_t> LineWidths(std::string_view bytes) {
  std::vector<std::size_t> widths{0};
  std::size_t column = 0;
  for (char c : bytes) {
    if (c == '\n') {
      widths.push_back(0);
    } else if (c == '\r') {
      column = 0;
    } else if (c != '\x1B' && c != '\x0F' && c != '\x12') {
      widths.back() = std::max(widths.back(), ++column);
    }
    if (c == '\n') column = 0;
  }
  return widths;
}

TEST(FullestLabel, EveryShapeHasTheLinesOfALabelWhoseFieldsAreFull) {
  // Every field at its room, in characters other than the fullest label's.
  const std::vector<LabelContact> contacts(3, {"12-03-26", "2359", "2300", "CONTESTI", "599"});
  const LabelContent full{"DL/VK2ABC/QRP", "12-03-26",      "2359",           "2300",
                          "CONTESTI",      "599",           "IC-7300MKIIABC", "DIPOLE-40M-ABC",
                          "ANNELIES",      "DL1ABC/QRPMMM", "DL/VK3ABC/QRP",  CardRequest::kThanks,
                          contacts};
  struct Case {
    LabelSettings settings;
    LabelRoom room;
  };
  const LabelRoom log{3, true, true};
  const Case cases[] = {
      {{0, 8, 0, LineSpacing::kEighthInch}, log},  {{1, 8, 0, LineSpacing::kEighthInch}, log},
      {{2, 8, 0, LineSpacing::kEighthInch}, log},  {{2, 8, 1, LineSpacing::kEighthInch}, log},
      {{3, 8, 0, LineSpacing::kSixthInch}, log},   {{4, 8, 0, LineSpacing::kEighthInch}, log},
      {{5, 5, 0, LineSpacing::kEighthInch}, log},  {{5, 12, 1, LineSpacing::kEighthInch}, log},
      {{5, 20, 0, LineSpacing::kEighthInch}, log},
  };
  for (const Case& c : cases) {
    LabelShape shape = LabelShapeOf(c.settings);
    SCOPED_TRACE(std::to_string(shape.LabelSize) + " rows " + std::to_string(shape.UserRows) +
                 " font " + std::to_string(shape.UserFont));
    std::string label = PrinterInitFor(c.settings) + WriteLabel(full, shape);
    EXPECT_EQ(LineWidths(FullestLabel(c.settings, c.room)), LineWidths(label));
  }
  // The form's labels: one contact, no manager, the mode as typed.
  LabelContent typed = full;
  typed.Manager = "";
  typed.Mode = "RTTY";
  typed.Contacts = {};
  typed.Request = CardRequest::kNone;
  LabelSettings sizeA{0, 8, 0, LineSpacing::kEighthInch};
  EXPECT_EQ(LineWidths(FullestLabel(sizeA, {})),
            LineWidths(PrinterInitFor(sizeA) + WriteLabel(typed, LabelShapeOf(sizeA))));
}

}  // namespace
}  // namespace torven
