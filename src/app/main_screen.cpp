// Painting the main screen into the grid.
#include "app/main_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "app/contact_form.h"
#include "app/label_job.h"
#include "app/log_queue.h"
#include "app/state.h"
#include "app/version.h"
#include "console/colours.h"
#include "console/console.h"
#include "devices/printer_port.h"
#include "model/label_settings.h"
#include "model/label_sizes.h"
#include "model/screen_panels.h"
#include "screen/menu.h"

namespace torven {

namespace {

constexpr std::uint8_t kMenuTextAttr = kWhite;
constexpr std::uint8_t kMenuHotAttr = kLightCyan;

// Code page 437 line-drawing and arrow glyphs.
constexpr char kBoxTopLeft = static_cast<char>(218);
constexpr char kBoxTopRight = static_cast<char>(191);
constexpr char kBoxBottomLeft = static_cast<char>(192);
constexpr char kBoxBottomRight = static_cast<char>(217);
constexpr char kBoxHorizontal = static_cast<char>(196);
constexpr char kBoxVertical = static_cast<char>(179);
constexpr char kArrowLeft = 27;
constexpr char kArrowRight = 26;

// The SELECTED panel's rows begin in its second column; the last row leaves its last cell free,
// which would scroll the window.
constexpr int kSelectedColumn = 2;
constexpr int kTargetRow = 2;
constexpr int kLabelRow = 3;
constexpr int kDestinationRow = 4;
constexpr std::size_t kDestinationRoom =
    kSelectedPanel.Inner().right - kSelectedPanel.Inner().left + 1 - kSelectedColumn;
constexpr std::string_view kDestinationArrow = "-> ";
constexpr std::string_view kCutMark = "..";  // stands for the front of a target cut to fit
constexpr std::string_view kStandardShort = " STD";
constexpr std::string_view kCondensedShort = " COND";

// Block letters of the banner, three columns each, their bottoms on the sixth row.
constexpr char kFull = static_cast<char>(0xDB);   // full block
constexpr char kUpper = static_cast<char>(0xDF);  // upper half block
constexpr char kLower = static_cast<char>(0xDC);  // lower half block
constexpr int kBannerRows = 6;

// Each letter drawn with 'F' full, 'U' upper half, 'L' lower half and blanks.
constexpr std::array<std::array<std::string_view, kBannerRows>, 6> kBannerLetters{{
    {"UFU", " F ", " F ", " F ", " F ", " F "},  // T
    {"FUF", "F F", "F F", "F F", "F F", "FLF"},  // O
    {"FUF", "F F", "FFU", "FUL", "F F", "F F"},  // R
    {"F F", "F F", "F F", "F F", "ULU", " U "},  // V
    {"FUU", "F  ", "FLL", "F  ", "F  ", "FLL"},  // E
    {"FUL", "F F", "F F", "F F", "F F", "F F"},  // N
}};

// Makes the window inside the panel's frame current, in the panel's background.
void EnterPanel(const Panel& panel) {
  SetBackground(panel.background);
  SetWindow(panel.Inner());
}

void WriteAt(int x, int y, std::string_view text) {
  MoveCursor(x, y);
  WriteText(text);
}

std::string BannerRow(int row) {
  std::string text;
  for (const auto& letter : kBannerLetters) {
    for (char pixel : letter[row]) {
      text += pixel == 'F' ? kFull : pixel == 'U' ? kUpper : pixel == 'L' ? kLower : ' ';
    }
  }
  return text;
}

// path in at most room characters: whole, else ".." and the last folders and the file name that
// fit, else ".." and the end of the file name.
std::string CutToFit(const std::string& path, std::size_t room) {
  if (path.size() <= room) return path;
  std::size_t keep = room - kCutMark.size();
  std::size_t slash = path.find('/', path.size() - keep);
  if (slash == std::string::npos) return std::string(kCutMark) + path.substr(path.size() - keep);
  return std::string(kCutMark) + path.substr(slash);
}

// Where the labels of the selected target go ("-> labels.pdf 5/21"), the front of a long target
// cut off; "" for a port bound to nothing.
std::string DestinationLine() {
  std::string target, place;
  if (State.Output.OutputKind == kToFile) {
    target = State.Users.QslFileName.str();
  } else if (const PrinterPort* port = ChosenPort()) {
    target = port->Target();
    place = port->NextPlace();
  } else {
    return "";
  }
  if (!place.empty()) place.insert(0, " ");
  return std::string(kDestinationArrow) +
         CutToFit(target, kDestinationRoom - kDestinationArrow.size() - place.size()) + place;
}

void DrawTitlePanel() {
  SetWindow(kWholeScreen);
  const ScreenRect& frame = kTitlePanel.frame;
  DrawBox(frame.left, frame.top, frame.right, frame.bottom, kTitlePanel.frameColour);
  EnterPanel(kTitlePanel);
  ClearWindow();
  for (int row = 0; row < kBannerRows; ++row) WriteAt(5, row + 1, BannerRow(row));
  WriteAt(5, 7, " T  O  R  V  E  N");
  WriteAt(5, 9, std::string("    ver   ") + kVersion);
}

}  // namespace

void DrawBox(int x1, int y1, int x2, int y2, int colour) {
  SetForeground(colour);
  WriteAt(x1, y1, std::string(1, kBoxTopLeft));
  for (int x = x1 + 1; x < x2; ++x) WriteAt(x, y1, std::string(1, kBoxHorizontal));
  WriteAt(x2, y1, std::string(1, kBoxTopRight));
  for (int y = y1 + 1; y < y2; ++y) WriteAt(x2, y, std::string(1, kBoxVertical));
  WriteAt(x2, y2, std::string(1, kBoxBottomRight));
  WriteAt(x1, y2, std::string(1, kBoxBottomLeft));
  for (int x = x1 + 1; x < x2; ++x) WriteAt(x, y2, std::string(1, kBoxHorizontal));
  for (int y = y1 + 1; y < y2; ++y) WriteAt(x1, y, std::string(1, kBoxVertical));
}

void DrawMainScreen() {
  DrawTitlePanel();
  SetBackground(kBlack);
  SetWindow(kWholeScreen);
  for (const Panel& panel : kMainPanels) {
    const ScreenRect& frame = panel.frame;
    DrawBox(frame.left, frame.top, frame.right, frame.bottom, panel.frameColour);
    WriteAt(panel.titleColumn, frame.top, panel.title);
  }
  DrawSelectedPanel();
  DrawCommandsPanel();
  DrawLabelSizeList();
  DrawContactForm();
  DrawDeviceList();
  DrawUserInfoPanel();
}

void DrawSelectedPanel() {
  const LabelSettings& label = State.Label;
  EnterPanel(kSelectedPanel);
  ClearWindow();
  SetForeground(kLightRed);
  if (HasLog()) WriteText(QueueLine());  // the row is blank without a log
  MoveCursor(kSelectedColumn, kTargetRow);
  if (State.Output.OutputKind == kToFile)
    WriteText("TARGET: FILE");
  else
    WriteText("TARGET: PRINTER (" + State.Output.PrinterDevice.str() + ")");
  MoveCursor(kSelectedColumn, kLabelRow);
  if (label.LabelSize < kSizeF) {
    WriteText(SelectedLabelSize(label.LabelSize));
  } else {
    WriteText(kSelectedSizePrefix);
    WriteNumber(label.UserRows);
    WriteText(" ROW`s");
    if (State.PortsNamed) {
      // The last row tells where the labels go: the font shares the row of the size.
      WriteText(label.UserFont == kFontCondensed ? kCondensedShort : kStandardShort);
    } else {
      WriteLineEnd();
      WriteText(" FONT  : ");
      WriteText(label.UserFont == kFontCondensed ? "CONDENSED" : "STANDARD");
    }
  }
  if (State.PortsNamed) {
    MoveCursor(kSelectedColumn, kDestinationRow);
    WriteText(DestinationLine());
  }
}

void DrawCommandsPanel() {
  EnterPanel(kCommandsPanel);
  ClearWindow();
  SetForeground(kWhite);
  WriteAt(5, 1, std::string("Ctr/") + kArrowLeft + "   -  LABEL SIZE;       ESC  -  QUIT;");
  WriteAt(5, 2, std::string("Ctr/") + kArrowRight + "   -  PRINTING DEVICE;");
  WriteAt(5, 3, "F1      -  REPEAT LAST PRINT;");
  WriteAt(5, 4, "F2      -  SHOW CALLs PRINTED;");
  WriteAt(5, 5, "F3      -  CHANGE USERs INFO;");
  WriteAt(5, 6, "F4      -  LABEL VIEW;");
  WriteAt(5, 7, "F5      -  SCREEN SAVE;");
  SetForeground(kLightCyan);
  WriteAt(9, 8, "Name of the USER file:   ");
  WriteText(State.Users.UserFileSaved ? State.Users.UserFileName.str()
                                      : std::string("not saved..."));
  WriteAt(9, 9, "Name of the .QSL file:   ");
  WriteText(State.Users.QslFileName);
}

void DrawLabelSizeList() {
  EnterPanel(kLabelSizePanel);
  ClearWindow();
  for (std::uint8_t size = kSizeA; size <= kSizeF; ++size)
    WriteMenuItem(3, size + 1, LabelSizeMenuItem(size), kMenuTextAttr, kMenuHotAttr);
}

void DrawDeviceList() {
  EnterPanel(kDevicePanel);
  ClearWindow();
  WriteMenuItem(5, 1, "A.  PRINTER", kMenuTextAttr, kMenuHotAttr);
  WriteMenuItem(5, 2, "B.  FILE   ", kMenuTextAttr, kMenuHotAttr);
}

void DrawUserInfoPanel() {
  const UserProfile& profile = State.Users.Profile;
  EnterPanel(kUserInfoPanel);
  ClearWindow();
  SetForeground(kLightGreen);
  WriteAt(3, 1, "CALL :  " + profile.OwnCall.str());
  WriteAt(3, 2, "TX   :  " + profile.Rig.str());
  WriteAt(3, 3, "ANT  :  " + profile.Antenna.str());
  WriteAt(3, 4, "NAME :  " + profile.OwnName.str());
}

}  // namespace torven
