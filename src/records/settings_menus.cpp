// The label-size and printing-device menus.
#include "records/settings_menus.h"

#include <array>

#include "console/colours.h"
#include "console/console.h"
#include "model/screen_panels.h"
#include "records/qsl_file.h"
#include "screen/key_reading.h"
#include "screen/menu.h"
#include "screen/popup.h"

namespace torven {

namespace {

constexpr std::uint8_t kItemTextAttr = kWhite;
constexpr std::uint8_t kItemHotAttr = kLightCyan;
constexpr std::uint8_t kSubTitleAttr = kLightCyan;
constexpr std::uint8_t kSubFrameAttr = kWhite;
// The sub-menus' windows, frame included: size F's rows and font, and the printer port.
constexpr ScreenRect kRowsWindow{4, 3, 15, 20};
constexpr ScreenRect kFontWindow{14, 5, 32, 8};
constexpr ScreenRect kPortWindow{59, 15, 76, 18};

constexpr std::array<std::string_view, 16> kRowItems = {
    "A.  5",  "B.  6",  "C.  7",  "D.  8",  "E.  9",  "F.  10", "G.  11", "H.  12",
    "I.  13", "J.  14", "K.  15", "L.  16", "M.  17", "N.  18", "O.  19", "P.  20"};

// Writes items down the current window's rows from row 1, at column x.
template <std::size_t N>
void WriteItems(int x, const std::array<std::string_view, N>& items) {
  for (std::size_t i = 0; i < N; ++i)
    WriteMenuItem(x, static_cast<int>(i) + 1, items[i], kItemTextAttr, kItemHotAttr);
}

// Opens a cleared sub-menu window in the attribute in force, titled in the sub-menu colours.
void OpenSubMenu(const ScreenRect& window, std::string_view title) {
  OpenPopup(window, title, kSubTitleAttr, kSubFrameAttr);
  ClearWindow();
}

// The rows and font menus of size F; both windows stay open until the font is chosen.
void ChooseUserRowsAndFont(LabelSettings& label) {
  SetBackground(kBlack);
  OpenSubMenu(kRowsWindow, " ROW`s ");
  WriteItems(3, kRowItems);
  label.UserRows = static_cast<std::uint8_t>(
      kUserRowsMin + PickMenuRevert(2, 1, 10, 16, label.UserRows - kUserRowsMin, kMenuBarMask,
                                    "ABCDEFGHIJKLMNOP"));
  OpenSubMenu(kFontWindow, " FONT ");
  WriteItems(3, std::array<std::string_view, 2>{"A. STANDARD", "B. CONDENSED"});
  label.UserFont = PickMenuRevert(2, 1, 17, 2, label.UserFont, kMenuBarMask, "AB");
  ClosePopup();
  ClosePopup();
}

// The port menu; PrinterDevice and BiosPort follow the row chosen.
void ChoosePort(OutputTarget& output) {
  SetBackground(kBlack);
  OpenSubMenu(kPortWindow, " PORT ");
  WriteItems(5, std::array<std::string_view, 2>{"A.   LPT1", "B.   LPT2"});
  SelectPort(output, PickMenuRevert(3, 1, 16, 2, output.PortChoice, kMenuBarMask, "AB"));
  ClosePopup();
}

}  // namespace

void ChooseLabelSize(LabelSettings& label) {
  SetWindow(kLabelSizePanel.Inner());
  label.LabelSize = PickMenuRevert(2, 1, 23, static_cast<int>(kLabelSizeLetters.size()),
                                   label.LabelSize, kMenuBarMask, kLabelSizeLetters);
  if (label.LabelSize == kSizeF) ChooseUserRowsAndFont(label);
  FlushKeys();
  // The form's background, which the command loop writes in next.
  SetBackground(kVariablePanel.background);
}

void ChoosePrintingDevice(OutputTarget& output, std::uint8_t printersInstalled,
                          std::string_view qslFileName,
                          const std::function<void(std::string_view where)>& probe) {
  SetWindow(kDevicePanel.Inner());
  output.OutputKind = PickMenuRevert(3, 1, 18, 2, output.OutputKind, kMenuBarMask, "AB");
  if (output.OutputKind == kToFile) EnsureQslFile(qslFileName);
  if (output.OutputKind == kToPrinter && printersInstalled > 1) {
    ChoosePort(output);
    probe("ChoosePrintingDevice");
  }
  SetBackground(kVariablePanel.background);
}

}  // namespace torven
