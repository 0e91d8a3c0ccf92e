// Where the main screen's panels are: each frame, its title and colours, and the window inside it
// that the panel's painter, the menus run over it and the LAST PRINTED list write into.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/colours.h"
#include "console/console.h"
#include "devices/cell_grid.h"

namespace torven {

struct Panel {
  ScreenRect frame;
  std::uint8_t frameColour;  // the frame and its title, on black
  std::string_view title;
  int titleColumn;  // screen column of the title's first character, on the frame's top row
  int background;   // of the window inside the frame

  // The window inside the frame, where the panel's contents go.
  constexpr ScreenRect Inner() const {
    return {frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  }
};

inline constexpr Panel kCommandsPanel{{1, 1, 53, 11}, kLightCyan, " C O M M A N D S ", 17, kGreen};
inline constexpr Panel kLabelSizePanel{{1, 12, 26, 19}, kLightGreen, " LABEL SIZE ", 8, kBlack};
inline constexpr Panel kVariablePanel{{28, 12, 58, 19}, kLightRed, " VARIABLE ", 38, kBlue};
inline constexpr Panel kDevicePanel{{60, 12, 79, 15}, kLightMagenta, " DEVICE ", 67, kBlack};
inline constexpr Panel kSelectedPanel{{1, 20, 26, 25}, kYellow, " SELECTED ", 9, kBlack};
inline constexpr Panel kUserInfoPanel{
    {28, 20, 58, 25}, kWhite, " USER`S INFO ON LABEL ", 33, kBlack};
inline constexpr Panel kLastPrintedPanel{
    {60, 16, 79, 25}, kLightGreen, " LAST PRINTED ", 63, kBlack};

// The framed panels in the order the main screen draws them.
inline constexpr std::array<Panel, 7> kMainPanels{kCommandsPanel,   kLabelSizePanel, kVariablePanel,
                                                  kDevicePanel,     kSelectedPanel,  kUserInfoPanel,
                                                  kLastPrintedPanel};

// The banner in a white frame without a title; its window is red, as only the low three bits of
// light red count for a background.
inline constexpr Panel kTitlePanel{{54, 1, 79, 11}, kWhite, "", 0, kLightRed};

// The whole screen, as the window for drawing frames and clearing.
inline constexpr ScreenRect kWholeScreen{1, 1, CellGrid::kColumns, CellGrid::kRows};

}  // namespace torven
