// The stack of framed pop-up windows: each opens over the screen, keeps what lay beneath it and
// gives it back, with the console's window, cursor and attribute, when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "screen/video_writer.h"

namespace torven {

// Frame glyphs in this order: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right.
struct FrameChars {
  std::array<std::uint8_t, 8> glyphs;
  std::uint8_t TopLeft() const { return glyphs[0]; }
  std::uint8_t Top() const { return glyphs[1]; }
  std::uint8_t TopRight() const { return glyphs[2]; }
  std::uint8_t Left() const { return glyphs[3]; }
  std::uint8_t Right() const { return glyphs[4]; }
  std::uint8_t BottomLeft() const { return glyphs[5]; }
  std::uint8_t Bottom() const { return glyphs[6]; }
  std::uint8_t BottomRight() const { return glyphs[7]; }
};

// Code page 437 line glyphs: single lines for windows beneath the top, double for the top one.
inline constexpr FrameChars SingleFrame{{218, 196, 191, 179, 179, 192, 196, 217}};
inline constexpr FrameChars DoubleFrame{{201, 205, 187, 186, 186, 200, 205, 188}};

// The longest title a pop-up keeps.
inline constexpr std::size_t kMaxTitle = 63;

// One open pop-up; it owns the window beneath it, its title copy and its saved cells.
struct PopupWindow {
  std::unique_ptr<PopupWindow> link;  // the window beneath; none for the lowest
  WindowState saved;                  // the caller's window, cursor and attribute before the open
  std::string title;                  // at most kMaxTitle characters
  std::uint8_t titleAttr = 0;
  std::uint8_t frameAttr = 0;
  std::vector<std::uint8_t> cells;  // the screen under the whole rectangle, frame included
};

// The top pop-up, which holds the stack beneath it; none when no pop-up is open.
extern std::unique_ptr<PopupWindow> PopupTop;

// Opens a framed window on the 1-based screen rectangle (x1, y1)-(x2, y2), frame included, with
// title (cut to 63) in titleAttr and the double frame in frameAttr, after turning the window
// beneath to its inactive frame. The current window becomes the interior, not cleared; the cursor
// is on the rectangle's top-left cell and CurrentAttr is unchanged. Out of memory ends the
// program with the heap run-time error.
void OpenPopup(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttr,
               std::uint8_t frameAttr);
// As above, on the screen rectangle rect, frame included.
void OpenPopup(const ScreenRect& rect, std::string_view title, std::uint8_t titleAttr,
               std::uint8_t frameAttr);
// Closes the top pop-up, whose interior must be the current window: puts back the screen under
// it, the caller's window, cursor and CurrentAttr, and the active frame of the window now on top.
// Does nothing when no pop-up is open.
void ClosePopup();

// Draws frame and title (cut to 63, then to the room between the corners, centred) on the edge
// cells of the current window, then shrinks the window by one cell on each side.
void DrawFrame(std::string_view title, const FrameChars& frame, std::uint8_t titleAttr,
               std::uint8_t frameAttr);
// Redraws the top pop-up's frame: double lines and title colour when active, single lines and
// frame colour when not. Does nothing when no pop-up is open.
void ReframeTop(bool active);

}  // namespace torven
