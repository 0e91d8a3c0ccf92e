// What a terminal's terminfo description offers for drawing the screen, read once.
#pragma once

#include <array>
#include <string>

namespace torven {

// The strings are without padding ("$<5>"), ready to be written; "" where the terminal has none.
// The parameterised ones (cup, setaf, setab, Ss) are formats for tiparm.
struct TerminalCaps {
  std::string cup;     // cursor to row, column
  std::string cub1;    // cursor one left
  std::string sgr0;    // all attributes off
  std::string bold;    // bold (or bright) on
  std::string blink;   // blink on
  std::string rev;     // reverse video on
  std::string setaf;   // foreground colour (ANSI numbering)
  std::string setab;   // background colour
  std::string smacs;   // line-drawing set on
  std::string rmacs;   // line-drawing set off
  std::string enacs;   // makes the line-drawing set available, once at start
  std::string clear;   // clear the screen, cursor to the top left
  std::string smcup;   // the program's own screen
  std::string rmcup;   // back to the shell's screen
  std::string civis;   // cursor hidden
  std::string cnorm;   // cursor normal
  std::string cvvis;   // cursor very visible
  std::string ss;      // cursor style (DECSCUSR), one parameter
  std::string se;      // cursor style back to the terminal's own
  std::string bel;     // the bell
  std::string u7;      // asks the terminal where its cursor is
  std::string el;      // clears to the end of the line
  std::string ech;     // clears cells from the cursor on, which stays, one parameter
  int colours = 0;     // colours setaf can set; 0 without setaf and setab
  int screenRows = 0;  // the description's size, for a terminal that does not report its own
  int screenColumns = 0;
  bool backgroundErase = false;  // clearing fills with the background colour set (bce)
  bool lastCellScrolls = false;  // writing the bottom-right cell scrolls (am without xenl)
  // The character the terminal's line-drawing set shows for each acsc letter; 0 where none.
  std::array<char, 128> acs{};
};

// The capabilities of the terminal description set up last (setupterm).
TerminalCaps ReadTerminalCaps();

// The capabilities of the description of term, for measuring without a terminal; the colours
// are 0 and the strings "" when term is unknown.
TerminalCaps TerminalCapsFor(const char* term);

// Appends format with its parameters filled in to out; nothing for an empty format.
void AppendParameterised(std::string& out, const std::string& format, int first, int second = 0);

}  // namespace torven
