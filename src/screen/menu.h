// Menu lines with a coloured hot letter, and pick menus with a highlight bar that the operator
// moves with the arrows or a hot letter.
#pragma once

#include <cstdint>
#include <string_view>

namespace torven {

// What pick menus return after ESC.
inline constexpr std::uint8_t kMenuEscaped = 255;

// The program's menus draw their bar by flipping the background's red bit.
inline constexpr std::uint8_t kMenuBarMask = 0x40;

// Writes the first character of text at window position (x, y) in hotAttr and the rest after it
// in textAttr, through the direct video writer; an empty text writes nothing.
void WriteMenuItem(int x, int y, std::string_view text, std::uint8_t textAttr,
                   std::uint8_t hotAttr);

// Moves the cursor to window position (x, y) and rewrites the cell under it with its attribute
// XOR mask through the video BIOS; the cursor stays there. A position outside the current window
// leaves every cell and the cursor as they were.
void InvertCell(int x, int y, std::uint8_t mask);
// InvertCell on the width cells from (x, y) rightwards; twice restores them exactly.
void HighlightBar(int x, int y, int width, std::uint8_t mask);

// The 1-based position of the first occurrence in letters of ch raised to upper case (a-z only);
// 0 when absent.
std::uint8_t HotLetterPos(std::string_view letters, std::uint8_t ch);

// Lets the operator pick one of the items on window rows y1..y2 (item i on row y1 + i) with a
// bar XOR mask over columns x1..x2-1, starting on item start (a signed byte; below 0 gives item
// 0, beyond the last gives the last). Up and Down move without wrapping, a hot letter of letters
// moves to its item, Enter returns the item and ESC returns 255. The cursor is hidden meanwhile
// and shown with the normal shape after; every cell gets back its attribute.
std::uint8_t PickMenu(int x1, int y1, int x2, int y2, int start, std::uint8_t mask,
                      std::string_view letters);
// As PickMenu, but ESC returns start (as a byte) unchanged.
std::uint8_t PickMenuRevert(int x1, int y1, int x2, int y2, int start, std::uint8_t mask,
                            std::string_view letters);

}  // namespace torven
