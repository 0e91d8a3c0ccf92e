// The label-size menu with its rows and font menus, and the device menu with its port menu,
// driven by key scripts over a patterned screen.
#include "records/settings_menus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/video_bios.h"
#include "screen/popup.h"
#include "support/close_popups.h"
#include "support/temp_folder.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kMask = 0x40;
constexpr std::uint8_t kPanelAttr = 0x1E;  // yellow on blue, as the main screen's panels
constexpr std::uint8_t kHot = 11;
constexpr std::uint8_t kText = 15;
constexpr std::uint8_t kBlank = kPanelAttr & 0x0F;  // sub-menus clear on black

// A fresh console over a screen whose every cell differs from its neighbours, in an empty
// current folder.
class SettingsMenusTest : public PlatformTest {
 protected:
  SettingsMenusTest() {
    for (int row = 0; row < CellGrid::kRows; ++row)
      for (int column = 0; column < CellGrid::kColumns; ++column)
        Video().cells.At(column, row) =
            Cell{static_cast<std::uint8_t>('a' + (column + row) % 26),
                 static_cast<std::uint8_t>(0x10 | ((column * 7 + row) % 16))};
    CurrentAttr = kPanelAttr;
    before_ = Video().cells;
  }
  ~SettingsMenusTest() override { CloseAllPopups(); }

  // Runs the size menu from start settings and checks what every menu leaves behind.
  LabelSettings RunSizeMenu(LabelSettings label, const KeyScript& keys) {
    devices.Press(keys);
    ChooseLabelSize(label);
    EXPECT_EQ(devices.KeysLeft(), 0u);
    EXPECT_TRUE(Video().cells == before_) << Video().cells.ToString();
    EXPECT_EQ(CurrentAttr >> 4 & 7, 1) << "background left blue";
    EXPECT_EQ(PopupTop, nullptr);
    return label;
  }

  // The probe the device menu is given: it notes the operation it is asked for with the device
  // chosen by then, and that no menu is open any more.
  std::function<void(std::string_view)> Probe(const OutputTarget& output) {
    return [this, &output](std::string_view where) {
      probes_.push_back(std::string(where) + " " + output.PrinterDevice.str());
      EXPECT_EQ(PopupTop, nullptr) << "probed with a menu open";
    };
  }

  OutputTarget RunDeviceMenu(OutputTarget output, std::uint8_t printers, const KeyScript& keys) {
    devices.Press(keys);
    ChoosePrintingDevice(output, printers, "OP.QSL", Probe(output));
    EXPECT_EQ(devices.KeysLeft(), 0u);
    EXPECT_TRUE(Video().cells == before_) << Video().cells.ToString();
    EXPECT_EQ(CurrentAttr >> 4 & 7, 1) << "background left blue";
    EXPECT_EQ(PopupTop, nullptr);
    return output;
  }

  static LabelSettings Label(std::uint8_t size, std::uint8_t rows = 8, std::uint8_t font = 0) {
    LabelSettings label;
    label.LabelSize = size;
    label.UserRows = rows;
    label.UserFont = font;
    return label;
  }
  static OutputTarget Output(std::uint8_t kind, std::uint8_t port = 0) {
    OutputTarget output;
    output.OutputKind = kind;
    output.PortChoice = port;
    output.PrinterDevice = port == 0 ? "LPT1" : "LPT2";
    output.BiosPort = port;
    return output;
  }

  // Checks that the bar lies on exactly the cells from screen column x1 of row y that plain
  // describes, one letter a cell: b a blank of the cleared window, h a hot letter, t item text.
  static void ExpectBar(int x1, int y, std::string_view plain) {
    std::string want(1, static_cast<char>(kBlank));
    for (char kind : plain) {
      std::uint8_t attr = kind == 'h' ? kHot : kind == 't' ? kText : kBlank;
      want += static_cast<char>(attr ^ kMask);
    }
    want += static_cast<char>(kBlank);
    EXPECT_EQ(ScreenAttrs(x1 - 1, y, static_cast<int>(plain.size()) + 2), want) << plain;
  }

  TempCurrentFolder folder;
  CellGrid before_;
  std::vector<std::string> probes_;
};

TEST_F(SettingsMenusTest, SizeMenuChoosesBelowSizeFWithoutSubMenus) {
  struct Case {
    std::uint8_t start;
    KeyScript keys;
    std::uint8_t size;
  };
  const std::vector<Case> cases = {
      {kSizeA, Keys("c", kEnter), kSizeC},
      {kSizeA, Keys("E", kEnter), kSizeE},
      {kSizeB, Keys(kDown, kDown, kEnter), kSizeD},
      {kSizeE, Keys(kUp, kLeft, "x", kEnter), kSizeD},  // keys that are no hot letter do nothing
      {kSizeA, Keys(kUp, kEnter), kSizeA},              // no wrap-around
      {kSizeC, Keys(kEsc), kSizeC},
      {kSizeB, Keys("e", kDown, kEsc), kSizeB},  // ESC forgets the moved bar
  };
  for (const Case& c : cases) {
    LabelSettings label = RunSizeMenu(Label(c.start, 12, kFontCondensed), c.keys);
    EXPECT_EQ(label.LabelSize, c.size) << int{c.start};
    EXPECT_EQ(label.UserRows, 12);
    EXPECT_EQ(label.UserFont, kFontCondensed);
  }
}

// The bar of a panel menu waiting for a key lies on screen columns x1..x2 of row y, and only there.
void ExpectPanelBar(const CellGrid& before, int x1, int x2, int y) {
  for (int x = 1; x <= CellGrid::kColumns; ++x) {
    std::uint8_t plain = before.At(x - 1, y - 1).attr;
    EXPECT_EQ(ScreenCell(x, y).attr, x >= x1 && x <= x2 ? plain ^ kMask : plain) << x;
  }
}

TEST_F(SettingsMenusTest, PanelMenusWaitWithTheBarOnTheStartRow) {
  LabelSettings label = Label(kSizeC);
  EXPECT_THROW(ChooseLabelSize(label), KeysExhausted);
  ExpectPanelBar(before_, 3, 23, 15);
  ExpectPanelBar(before_, 0, -1, 14);

  Video().cells = before_;
  OutputTarget output = Output(kToFile);
  EXPECT_THROW(ChoosePrintingDevice(output, 2, "OP.QSL", Probe(output)), KeysExhausted);
  ExpectPanelBar(before_, 63, 77, 14);
  ExpectPanelBar(before_, 0, -1, 13);
}

TEST_F(SettingsMenusTest, SizeFLeadsToTheRowsAndFontMenus) {
  struct Case {
    std::uint8_t start;
    std::uint8_t rows;
    std::uint8_t font;
    KeyScript keys;
    std::uint8_t wantRows;
    std::uint8_t wantFont;
  };
  const std::vector<Case> cases = {
      {kSizeA, 8, 0, Keys("F", kEnter, "P", kEnter, "b", kEnter), 20, kFontCondensed},
      {kSizeA, 8, 0, Keys("f", kEnter, "a", kEnter, kEnter), 5, kFontStandard},
      {kSizeD, 8, 0, Keys("f", kEnter, kDown, kEnter, kDown, kEnter), 9, kFontCondensed},
      {kSizeA, 20, 1, Keys("F", kEnter, kDown, kEnter, kUp, kEnter), 20, kFontStandard},
      {kSizeA, 8, 0, Keys("F", kEnter, kEsc, kEsc), 8, kFontStandard},
      {kSizeA, 13, 1, Keys("F", kEnter, "a", kEsc, "a", kEsc), 13, kFontCondensed},
      // ESC in the size menu with F already chosen still offers rows and font.
      {kSizeF, 8, 0, Keys(kEsc, "a", kEnter, "B", kEnter), 5, kFontCondensed},
  };
  for (const Case& c : cases) {
    LabelSettings label = RunSizeMenu(Label(c.start, c.rows, c.font), c.keys);
    EXPECT_EQ(label.LabelSize, kSizeF);
    EXPECT_EQ(label.UserRows, c.wantRows) << int{c.start} << " " << int{c.rows};
    EXPECT_EQ(label.UserFont, c.wantFont) << int{c.start} << " " << int{c.rows};
  }
}

TEST_F(SettingsMenusTest, KeysTypedAheadAreDroppedAfterTheMenu) {
  devices.Press(Keys("b", kEnter, "x", kDown));
  LabelSettings label = Label(kSizeA);
  ChooseLabelSize(label);
  EXPECT_EQ(label.LabelSize, kSizeB);
  EXPECT_EQ(devices.KeysLeft(), 0u);
}

TEST_F(SettingsMenusTest, RowsMenuOpensOnRowDForEightRows) {
  devices.Press(Keys("F", kEnter));
  LabelSettings label = Label(kSizeA);
  EXPECT_THROW(ChooseLabelSize(label), KeysExhausted);
  // Frame (4,3)-(15,20) in attribute 15, its title centred in attribute 11.
  EXPECT_EQ(ScreenText(4, 3, 12),
            "\xC9\xCD"
            " ROW`s "
            "\xCD\xCD\xBB");
  EXPECT_EQ(ScreenAttrs(6, 3, 7), std::string(7, kHot));
  EXPECT_EQ(ScreenCell(4, 3).attr, kText);
  EXPECT_EQ(ScreenText(4, 20, 12), "\xC8" + std::string(10, '\xCD') + "\xBC");
  const char* items[] = {"A.  5",  "B.  6",  "C.  7",  "D.  8",  "E.  9",  "F.  10",
                         "G.  11", "H.  12", "I.  13", "J.  14", "K.  15", "L.  16",
                         "M.  17", "N.  18", "O.  19", "P.  20"};
  for (int k = 0; k < 16; ++k) {
    std::string item = items[k];
    item.resize(8, ' ');
    EXPECT_EQ(ScreenText(5, 4 + k, 10), "  " + item) << k;
  }
  // Hot letter and text colours on a row without the bar, on a black background.
  EXPECT_EQ(ScreenCell(7, 8).attr, kHot);
  EXPECT_EQ(ScreenCell(8, 8).attr, kText);
  EXPECT_EQ(ScreenCell(5, 8).attr >> 4, 0);
  // Row D (8 rows) is row 4 of the window, screen row 7; the bar covers window columns 2 to 9.
  ExpectBar(6, 7, "bhttttbb");
}

TEST_F(SettingsMenusTest, FontMenuOpensOverTheRowsWindow) {
  devices.Press(Keys("F", kEnter, kEnter));
  LabelSettings label = Label(kSizeA, 8, kFontCondensed);
  EXPECT_THROW(ChooseLabelSize(label), KeysExhausted);
  // The rows window beneath turns to its single frame, title in its frame colour.
  EXPECT_EQ(ScreenText(4, 3, 3), "\xDA\xC4 ");
  EXPECT_EQ(ScreenCell(7, 3).attr, kText);
  // The font window (14,5)-(32,8): W = 19, L = 6, title from column 7 of the window.
  EXPECT_EQ(ScreenText(14, 5, 19), "\xC9\xCD\xCD\xCD\xCD\xCD FONT \xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenText(15, 6, 17), "  A. STANDARD    ");
  EXPECT_EQ(ScreenText(15, 7, 17), "  B. CONDENSED   ");
  EXPECT_EQ(ScreenAttrs(17, 6, 2), "\x0B\x0F");
  // CONDENSED is the start row; the bar covers window columns 2 to 16.
  ExpectBar(16, 7, "bhtttttttttttbb");
}

TEST_F(SettingsMenusTest, DeviceMenuWithOnePrinterShowsNoPortMenu) {
  struct Case {
    std::uint8_t start;
    KeyScript keys;
    std::uint8_t kind;
  };
  const std::vector<Case> cases = {
      {kToFile, Keys("a", kEnter), kToPrinter},
      {kToFile, Keys(kUp, kEnter), kToPrinter},
      {kToPrinter, Keys(kEnter), kToPrinter},
      {kToPrinter, Keys("b", kEsc), kToPrinter},
      {kToPrinter, Keys(kDown, kDown, kEnter), kToFile},
      {kToFile, Keys(kEsc), kToFile},
  };
  for (std::uint8_t printers : {0, 1}) {
    for (const Case& c : cases) {
      OutputTarget output = RunDeviceMenu(Output(c.start, 1), printers, c.keys);
      EXPECT_EQ(output.OutputKind, c.kind) << int{c.start};
      EXPECT_EQ(output.PortChoice, 1);
      EXPECT_EQ(output.PrinterDevice, "LPT2");
      EXPECT_EQ(output.BiosPort, 1);
    }
  }
  EXPECT_TRUE(probes_.empty());
}

TEST_F(SettingsMenusTest, PortMenuWithTwoPrintersSetsDeviceAndBiosPortTogether) {
  struct Case {
    std::uint8_t kind;
    std::uint8_t port;
    KeyScript keys;
    std::uint8_t wantPort;
  };
  const std::vector<Case> cases = {
      {kToPrinter, 0, Keys(kEnter, "b", kEnter), 1},
      {kToPrinter, 1, Keys(kEnter, "A", kEnter), 0},
      {kToFile, 0, Keys("a", kEnter, kDown, kEnter), 1},
      {kToPrinter, 1, Keys(kEnter, kDown, kEnter), 1},
      {kToPrinter, 1, Keys(kEnter, "a", kEsc), 1},
      // ESC in the device menu with the printer as target still offers the ports.
      {kToPrinter, 0, Keys("b", kEsc, "b", kEnter), 1},
  };
  for (std::uint8_t printers : {2, 3}) {
    for (const Case& c : cases) {
      probes_.clear();
      OutputTarget output = RunDeviceMenu(Output(c.kind, c.port), printers, c.keys);
      const std::string device = c.wantPort == 0 ? "LPT1" : "LPT2";
      EXPECT_EQ(output.OutputKind, kToPrinter);
      EXPECT_EQ(output.PortChoice, c.wantPort) << int{c.port};
      EXPECT_EQ(output.PrinterDevice, device);
      EXPECT_EQ(output.BiosPort, c.wantPort);
      // The chosen device is probed once, after the port menu.
      EXPECT_EQ(probes_, std::vector<std::string>{"ChoosePrintingDevice " + device});
    }
  }
}

TEST_F(SettingsMenusTest, PortMenuLooksAsLaidOut) {
  devices.Press(kEnter);
  OutputTarget output = Output(kToPrinter, 1);
  EXPECT_THROW(ChoosePrintingDevice(output, 2, "OP.QSL", Probe(output)), KeysExhausted);
  // Window (59,15)-(76,18): W = 18, L = 6, title from window column 7.
  EXPECT_EQ(ScreenText(59, 15, 18), "\xC9\xCD\xCD\xCD\xCD\xCD PORT \xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenAttrs(65, 15, 6), std::string(6, kHot));
  EXPECT_EQ(ScreenText(60, 16, 16), "    A.   LPT1   ");
  EXPECT_EQ(ScreenText(60, 17, 16), "    B.   LPT2   ");
  EXPECT_EQ(ScreenAttrs(64, 16, 2), "\x0B\x0F");
  EXPECT_EQ(ScreenCell(60, 16).attr >> 4, 0);
  // LPT2 is the start row; the bar covers window columns 3 to 15.
  ExpectBar(62, 17, "bbhttttttttbb");
}

TEST_F(SettingsMenusTest, ChoosingTheFileCreatesTheMissingQslFileOnly) {
  RunDeviceMenu(Output(kToPrinter), 2, Keys("b", kEnter));
  ASSERT_TRUE(fs::is_regular_file("OP.QSL"));
  EXPECT_EQ(fs::file_size("OP.QSL"), 0u);

  folder.Write("OP.QSL", "\x1B@\x0F\r\nQ1AA\r\n");
  RunDeviceMenu(Output(kToFile), 2, Keys(kEnter));
  EXPECT_EQ(folder.Read("OP.QSL"), "\x1B@\x0F\r\nQ1AA\r\n");

  // The printer as target leaves the folder alone.
  fs::remove("OP.QSL");
  RunDeviceMenu(Output(kToFile), 1, Keys("a", kEnter));
  EXPECT_FALSE(fs::exists("OP.QSL"));
}

}  // namespace
}  // namespace torven::testing
