// The main screen after start-up, cell by cell, and the panels that are redrawn later.
#include "app/main_screen.h"

#include <string>

#include "app/label_job.h"
#include "app/startup.h"
#include "printers/lp_device_port.h"
#include "process/halt.h"
#include "support/app_fixture.h"
#include "support/expect_halt.h"

namespace torven::testing {
namespace {

// Runs start-up on a test fixture and compares the resulting text screen with literal strings and
// attribute bytes. MainScreenTest writes an operator file, queues the keys that pick it and calls
// StartUp, so its tests begin on a finished screen. The redraw tests then change the shared State
// and call DrawCommandsPanel or DrawSelectedPanel, which read the new values. Tests built directly
// on AppTest bind or alter a printer port first and call StartUp themselves. Coordinates are
// column then row, counted from 1, and the expected text uses code page 437 bytes.
constexpr char kLightShade = static_cast<char>(176);
// ESC @, ESC 0 (eight lines per inch), then SI: what size A is printed after.
constexpr char kCondensedInit[] =
    "\x1B@\x1B"
    "0\x0F";

// Builds runs of screen characters and also runs of attribute bytes, because ScreenAttrs is
// compared as a string with one byte per cell. A count of 0 gives an empty string.
std::string Repeat(std::size_t n, char ch) {
  return std::string(n, ch);
}

// Start-up with one operator file in the folder, picked from the list.
class MainScreenTest : public AppTest {
 protected:
  void SetUp() override {
    // The file and the keys must be in place before StartUp, which reads both while it runs.
    WriteUserFile("HOME.USR", "DL1ABC", "IC-7300", "DIPOLE", "Ann");
    devices.Type("B\r");
    StartUp();
  }
};

TEST_F(MainScreenTest, PanelBoxesAndTitlesStandInTheirColours) {
  // Both corners belong to the box, and titleX is a screen column, not an offset into the top
  // edge.
  struct Box {
    int x1, y1, x2, y2;
    std::uint8_t attr;
    std::string title;
    int titleX;
  };
  const Box boxes[] = {
      {1, 1, 53, 11, 0x0B, " C O M M A N D S ", 17},
      {1, 12, 26, 19, 0x0A, " LABEL SIZE ", 8},
      {28, 12, 58, 19, 0x0C, " VARIABLE ", 38},
      {60, 12, 79, 15, 0x0D, " DEVICE ", 67},
      {1, 20, 26, 25, 0x0E, " SELECTED ", 9},
      {28, 20, 58, 25, 0x0F, " USER`S INFO ON LABEL ", 33},
      {60, 16, 79, 25, 0x0A, " LAST PRINTED ", 63},
      {54, 1, 79, 11, 0x0F, "", 0},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.title);
    // Both edge columns count, so 1 to 53 is 53 cells wide.
    int width = box.x2 - box.x1 + 1;
    std::string top = "\xDA" + Repeat(width - 2, '\xC4') + "\xBF";
    // The title overwrites as many line characters as it is long, so the edge keeps its width.
    // LABEL SIZE at column 8 of a box starting at column 1 goes to index 7. The box without a
    // title must skip this: 0 - 54 would become a huge position and replace would throw.
    if (!box.title.empty()) top.replace(box.titleX - box.x1, box.title.size(), box.title);
    EXPECT_EQ(ScreenText(box.x1, box.y1, width), top);
    EXPECT_EQ(ScreenAttrs(box.x1, box.y1, width), Repeat(width, box.attr));
    EXPECT_EQ(ScreenText(box.x1, box.y2, width), "\xC0" + Repeat(width - 2, '\xC4') + "\xD9");
    // The corner rows were compared above as whole strings, so the sides run from y1 + 1 to y2 -
    // 1.
    for (int y = box.y1 + 1; y < box.y2; ++y) {
      EXPECT_EQ(ScreenCell(box.x1, y), (Cell{0xB3, box.attr}));
      EXPECT_EQ(ScreenCell(box.x2, y), (Cell{0xB3, box.attr}));
    }
  }
}

TEST_F(MainScreenTest, TitlePanelIsWhiteOnRedWithBannerAndVersion) {
  // The inside of the box at columns 54 to 79 is columns 55 to 78, which makes 24 cells.
  for (int y = 2; y <= 10; ++y) EXPECT_EQ(ScreenAttrs(55, y, 24), Repeat(24, 0x4F)) << y;
  for (int y = 2; y <= 7; ++y) {
    std::string row = ScreenText(59, y, 18);
    // Blanks and the full, lower-half and upper-half blocks may stand here. The letter shapes
    // themselves are not fixed by the test, and the 4 cells to the left and 2 to the right must
    // stay blank: 4 + 18 + 2 = 24.
    EXPECT_EQ(row.find_first_not_of(" \xDB\xDC\xDF"), std::string::npos) << y;
    EXPECT_EQ(ScreenText(55, y, 4), "    ");
    EXPECT_EQ(ScreenText(77, y, 2), "  ");
  }
  EXPECT_NE(ScreenText(59, 7, 18), Repeat(18, ' '));  // the letters stand on the sixth row
  EXPECT_EQ(ScreenText(59, 8, 18), " T  O  R  V  E  N ");
  EXPECT_EQ(ScreenText(55, 9, 24), Repeat(24, ' '));
  EXPECT_EQ(ScreenText(59, 10, 13), "    ver   2.1");
}

TEST_F(MainScreenTest, CommandsPanelListsTheKeysAndFileNames) {
  // In code page 437 the bytes 0x1B and 0x1A show as a left and a right arrow, so here they are
  // glyphs and not control codes.
  const std::string lines[] = {
      "Ctr/\x1B   -  LABEL SIZE;       ESC  -  QUIT;",
      "Ctr/\x1A   -  PRINTING DEVICE;",
      "F1      -  REPEAT LAST PRINT;",
      "F2      -  SHOW CALLs PRINTED;",
      "F3      -  CHANGE USERs INFO;",
      "F4      -  LABEL VIEW;",
      "F5      -  SCREEN SAVE;",
  };
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(ScreenText(6, i + 2, lines[i].size()), lines[i]);
    EXPECT_EQ(ScreenAttrs(6, i + 2, lines[i].size()), Repeat(lines[i].size(), 0x2F));
    // The high four bits of an attribute are the background. Masking off the text colour lets one
    // check cover the key lines and the blank cells around them, across the whole inside of the
    // box.
    for (int x = 2; x <= 52; ++x) EXPECT_EQ(ScreenCell(x, i + 2).attr & 0xF0, 0x20) << x;
  }
  // The caption is 25 cells long with its trailing blanks, so a file name after it starts at
  // column 35.
  EXPECT_EQ(ScreenText(10, 9, 25), "Name of the USER file:   ");
  EXPECT_EQ(ScreenAttrs(10, 9, 25), Repeat(25, 0x2B));
  EXPECT_EQ(ScreenText(10, 10, 25), "Name of the .QSL file:   ");
}

TEST_F(MainScreenTest, CommandsPanelShowsFileNamesOrNotSaved) {
  State.Users.UserFileName = "HOME.USR";
  State.Users.QslFileName = "HOME.QSL";
  DrawCommandsPanel();
  EXPECT_EQ(ScreenText(10, 9, 33), "Name of the USER file:   HOME.USR");
  EXPECT_EQ(ScreenText(10, 10, 33), "Name of the .QSL file:   HOME.QSL");
  // The name is still HOME.USR in State, so this shows that the cleared flag decides what is
  // drawn. The length 37 is the 25-cell caption plus the 12 characters of the notice.
  State.Users.UserFileSaved = false;
  DrawCommandsPanel();
  EXPECT_EQ(ScreenText(10, 9, 37), "Name of the USER file:   not saved...");
}

TEST_F(MainScreenTest, LabelSizeAndDeviceListsShowHotLettersInLightCyan) {
  const std::string sizes[] = {
      "A.    1 \"   x 3.5 \"", "B.    1.5 \" x 3.5 \"", "C.    1 \"   x 4 \"",
      "D.    1.5 \" x 4 \"",   "E.    2 \"   x 4 \"",   "F.       ???",
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ScreenText(4, 13 + i, sizes[i].size()), sizes[i]);
    // The first cell carries the hot-letter colour 0x0B and the remaining size - 1 cells are 0x0F.
    EXPECT_EQ(ScreenAttrs(4, 13 + i, sizes[i].size()), "\x0B" + Repeat(sizes[i].size() - 1, 0x0F));
  }
  EXPECT_EQ(ScreenText(65, 13, 11), "A.  PRINTER");
  // The trailing blanks bring FILE to the same 11 cells as PRINTER, so the comparison also covers
  // the cells after the shorter word.
  EXPECT_EQ(ScreenText(65, 14, 11), "B.  FILE   ");
  EXPECT_EQ(ScreenAttrs(65, 14, 11), "\x0B" + Repeat(10, 0x0F));
}

TEST_F(MainScreenTest, ContactFormShowsLabelsAndPlaceholdersOnBlue) {
  const std::pair<std::string, std::string> fields[] = {
      {"HIS CALL  :  ", Repeat(13, kLightShade)},
      {"DATE      :  ", "DDMMYY"},
      {"TIME(UTC) :  ", "HHMM"},
      {"BAND(Mc)  :  ", Repeat(4, kLightShade)},
      {"MODE      :  ", Repeat(4, kLightShade)},
      {"RS(T)     :  ", Repeat(3, kLightShade)},
  };
  // Field n stands on row 13 + n. Its label fills columns 30 to 42, so the placeholder starts at
  // column 43, in 0x17 where the label has 0x1F.
  for (int n = 0; n < 6; ++n) {
    const auto& [label, placeholder] = fields[n];
    EXPECT_EQ(ScreenText(30, 13 + n, 13), label);
    EXPECT_EQ(ScreenAttrs(30, 13 + n, 13), Repeat(13, 0x1F));
    EXPECT_EQ(ScreenText(43, 13 + n, placeholder.size()), placeholder);
    EXPECT_EQ(ScreenAttrs(43, 13 + n, placeholder.size()), Repeat(placeholder.size(), 0x17));
    EXPECT_EQ(ScreenCell(29, 13 + n).attr & 0xF0, 0x10);  // the cleared window is blue too
  }
}

TEST_F(MainScreenTest, SelectedPanelStartsOnPrinterLpt1AndSizeA) {
  EXPECT_EQ(ScreenText(3, 22, 22), "TARGET: PRINTER (LPT1)");
  EXPECT_EQ(ScreenAttrs(3, 22, 22), Repeat(22, 0x0C));
  EXPECT_EQ(ScreenText(3, 23, 19), "LABEL : 1 \" x 3.5 \"");
  PrintFormLabel();
  // The comparison takes in the whole buffer, so a form still holding its placeholders must send
  // the size A setup bytes and nothing more by this route.
  EXPECT_EQ(lpt1.biosBytes, kCondensedInit);
}

TEST_F(MainScreenTest, PanelsShowTheOperatorFileChosenAtStartUp) {
  EXPECT_EQ(ScreenText(10, 9, 33), "Name of the USER file:   HOME.USR");
  // SetUp writes no .QSL file; the name shown has the base name of the chosen operator file with
  // the other extension.
  EXPECT_EQ(ScreenText(10, 10, 33), "Name of the .QSL file:   HOME.QSL");
  EXPECT_EQ(ScreenText(31, 21, 14), "CALL :  DL1ABC");
  EXPECT_EQ(ScreenText(31, 22, 15), "TX   :  IC-7300");
  EXPECT_EQ(ScreenText(31, 23, 14), "ANT  :  DIPOLE");
  EXPECT_EQ(ScreenText(31, 24, 11), "NAME :  Ann");
  EXPECT_EQ(ScreenAttrs(31, 21, 14), Repeat(14, 0x0A));
}

TEST_F(MainScreenTest, LastPrintedPanelStartsEmpty) {
  // Columns 61 to 78 and rows 17 to 24 are the whole inside of the box.
  for (int y = 17; y <= 24; ++y) EXPECT_EQ(ScreenText(61, y, 18), Repeat(18, ' '));
}

// Size, font and target against the SELECTED panel's rows.
TEST_F(MainScreenTest, SelectedPanelFollowsSizeFontAndTarget) {
  struct Case {
    std::uint8_t size, rows, font, kind;
    std::string row2, row3, row4;
  };
  // The two size B cases differ in font yet expect the same rows, since without a named port the
  // font is shown for size F alone. The row count likewise appears only there, as with 8 and 20.
  const Case cases[] = {
      {kSizeB, 8, kFontStandard, kToPrinter, "TARGET: PRINTER (LPT1)", " LABEL : 1.5\" x 3.5\"",
       ""},
      {kSizeB, 8, kFontCondensed, kToPrinter, "TARGET: PRINTER (LPT1)", " LABEL : 1.5\" x 3.5\"",
       ""},
      {kSizeC, 8, kFontStandard, kToFile, "TARGET: FILE", " LABEL : 1 \" x 4 \"", ""},
      {kSizeD, 8, kFontCondensed, kToFile, "TARGET: FILE", " LABEL : 1.5 \" x 4 \"", ""},
      {kSizeE, 8, kFontStandard, kToPrinter, "TARGET: PRINTER (LPT1)", " LABEL : 2 \" x 4 \"", ""},
      {kSizeF, 8, kFontStandard, kToPrinter, "TARGET: PRINTER (LPT1)", " LABEL : 8 ROW`s",
       " FONT  : STANDARD"},
      {kSizeF, 20, kFontCondensed, kToPrinter, "TARGET: PRINTER (LPT1)", " LABEL : 20 ROW`s",
       " FONT  : CONDENSED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row3);
    State.Label.LabelSize = c.size;
    State.Label.UserRows = c.rows;
    State.Label.UserFont = c.font;
    State.Output.OutputKind = c.kind;
    DrawSelectedPanel();
    // Padding to the full inner width of 24 catches text left over from the case before, such as
    // the tail of the longer PRINTER line under FILE. An expected text must not exceed 24
    // characters, or the unsigned subtraction wraps and the string cannot be built.
    auto padded = [](const std::string& text) { return text + Repeat(24 - text.size(), ' '); };
    EXPECT_EQ(ScreenText(2, 21, 24), Repeat(24, ' '));
    // The table gives row2 without the leading blank that row3 and row4 carry, so it is added
    // here: 1 + 22 characters leave one blank at the end.
    EXPECT_EQ(ScreenText(2, 22, 24), padded(" " + c.row2));
    EXPECT_EQ(ScreenText(2, 23, 24), padded(c.row3));
    EXPECT_EQ(ScreenText(2, 24, 24), padded(c.row4));
  }
}

TEST_F(MainScreenTest, SelectedPanelNamesTheChosenPort) {
  State.Output.PrinterDevice = "LPT2";
  DrawSelectedPanel();
  EXPECT_EQ(ScreenText(3, 22, 22), "TARGET: PRINTER (LPT2)");
}

// A port as the command line binds it, with a place for its next label or none.
class NamedPort : public FakePrinterPort {
 public:
  // The test changes these between redraws, so one lent port can serve each case in turn.
  std::string target, place;
  std::string Target() const override { return target; }
  std::string NextPlace() const override { return place; }
};

// With a port named on the command line the last row tells where the selected target's labels
// go, cut to fit; the size F font then shares the row of the size.
TEST_F(MainScreenTest, WithAPortNamedTheLastRowSaysWhereTheLabelsGo) {
  struct Case {
    std::string target, place;
    std::uint8_t kind, size, font;
    std::string row3, row4;
  };
  // A long path first loses its folders: dec.pdf keeps its name after "../" and its place 12/21.
  // When the name alone is still too long, its front goes as well and the end stays, after "..".
  // The last case prints to the file, so the row names HOME.QSL and ignores the port's target and
  // place.
  const Case cases[] = {
      {"/dev/usb/lp0", "", kToPrinter, kSizeA, kFontStandard, "LABEL : 1 \" x 3.5 \"",
       "-> /dev/usb/lp0"},
      {"labels.pdf", "5/21", kToPrinter, kSizeA, kFontStandard, "LABEL : 1 \" x 3.5 \"",
       "-> labels.pdf 5/21"},
      {"cups:EPSON", "", kToPrinter, kSizeF, kFontCondensed, "LABEL : 8 ROW`s COND",
       "-> cups:EPSON"},
      {"cups:EPSON", "", kToPrinter, kSizeF, kFontStandard, "LABEL : 8 ROW`s STD", "-> cups:EPSON"},
      {"/home/ann/qsl/2026/dec.pdf", "12/21", kToPrinter, kSizeA, kFontStandard,
       "LABEL : 1 \" x 3.5 \"", "-> ../dec.pdf 12/21"},
      {"/srv/a-very-long-printer-file-name.prn", "", kToPrinter, kSizeA, kFontStandard,
       "LABEL : 1 \" x 3.5 \"", "-> ..ter-file-name.prn"},
      {"/srv/qsl/labels.pdf", "3/21", kToFile, kSizeA, kFontStandard, "LABEL : 1 \" x 3.5 \"",
       "-> HOME.QSL"},
  };
  NamedPort port;
  ports.Lend(0, port);
  // This flag is what turns the last row from the font line into the target line.
  State.PortsNamed = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    port.target = c.target;
    port.place = c.place;
    State.Output.OutputKind = c.kind;
    State.Label.LabelSize = c.size;
    State.Label.UserRows = 8;
    State.Label.UserFont = c.font;
    DrawSelectedPanel();
    // Rows are read from column 3 here, leaving 23 cells up to the inner edge at column 25.
    auto padded = [](const std::string& text) { return text + Repeat(23 - text.size(), ' '); };
    EXPECT_EQ(ScreenText(3, 23, 23), padded(c.row3));
    EXPECT_EQ(ScreenText(3, 24, 23), padded(c.row4));
  }
}

TEST_F(MainScreenTest, StartUpSetsDefaultsAndOpensThePrinterOnce) {
  EXPECT_EQ(State.Label.LabelSize, kSizeA);
  EXPECT_EQ(State.Label.UserRows, 8);
  EXPECT_EQ(State.Label.UserFont, kFontStandard);
  EXPECT_EQ(State.Output.PrinterDevice, "LPT1");
  EXPECT_EQ(State.Output.BiosPort, 0);
  EXPECT_TRUE(State.Users.UserFileSaved);
  EXPECT_EQ(State.Editor.FieldColumn, 1);
  EXPECT_EQ(State.PrintersInstalled, 1);
  // Together the next three checks say that start-up opened the port once, closed it again and
  // wrote nothing to it.
  EXPECT_EQ(lpt1.opens, 1);
  EXPECT_FALSE(lpt1.open);
  EXPECT_EQ(lpt1.deviceBytes, "");
}

TEST_F(AppTest, StartUpCountsBoundPorts) {
  // Ports are indexed from 0, so 1 is LPT2. It has to be lent before StartUp, which does the
  // counting.
  ports.Lend(1, lpt2);
  WriteUserFile("HOME.USR", "DL1ABC", "", "", "");
  devices.Type("B\r");
  StartUp();
  EXPECT_EQ(State.PrintersInstalled, 2);
}

// A printer that is switched off when the program starts is found by the printer check later.
TEST_F(AppTest, StartUpGoesOnWithAPrinterThatIsSwitchedOff) {
  // No device node has this name, so opening it fails because the device is absent, unlike the
  // refused access in the next test, which ends the program.
  LpDevicePort switchedOff("/dev/torven-no-such-printer");
  ports.Lend(0, switchedOff);
  WriteUserFile("HOME.USR", "DL1ABC", "", "", "");
  devices.Type("B\r");
  StartUp();
  EXPECT_EQ(ScreenText(3, 22, 22), "TARGET: PRINTER (LPT1)");
}

TEST_F(AppTest, StartUpEndsWithRunTimeErrorWhenThePrinterCannotBeOpened) {
  // The fake port reports this error when opened. Start-up turns it into run-time error 5, and the
  // message joins the place, the port with its description and the system's text for EACCES.
  lpt1.openError = EACCES;
  WriteUserFile("HOME.USR", "DL1ABC", "", "", "");
  devices.Type("B\r");
  ProgramHalt halt = ExpectHalt([] { StartUp(); });
  EXPECT_EQ(halt.code, kAccessDenied);
  EXPECT_TRUE(halt.toStderr);
  EXPECT_EQ(halt.message, "Runtime error 5 at StartUp: LPT1 (fake printer): Permission denied");
}

}  // namespace
}  // namespace torven::testing
