// The real terminal: the 80x25 screen drawn with ncursesw, keys read from it, the bell as the
// speaker, and the signals that end or break the program.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/cell_grid.h"
#include "platform/key_decoder.h"
#include "platform/speaker.h"
#include "platform/terminal.h"

struct screen;  // curses' SCREEN, kept opaque so only the .cpp sees <curses.h>

namespace torven {

class CursesTerminal : public Terminal, public Speaker {
 public:
  // Takes over the terminal on stdin and stdout: full screen, raw keys without echo, handlers for
  // every signal that could end the program (see signals.h) and std::terminate. Only one may exist
  // at a time. A terminal that curses cannot drive ends the program with a run-time error.
  CursesTerminal();
  // Gives the terminal back, as Restore does.
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back as it was (normal cursor, cooked mode, the shell's screen) and removes
  // the handlers; later calls do nothing. Output to stdout belongs after it.
  void Restore();

  // Draws the cells that changed since the last call at the top left, then the cursor. While the
  // terminal is smaller than 80x25 it shows a request to enlarge it instead.
  void Show(const CellGrid& grid, const CursorState& cursor) override;
  // Waits without polling for a key; SIGINT reads as Ctrl+C (3). SIGTERM or SIGHUP, or a terminal
  // that went away, throws ProgramHalt with 128 + the signal number.
  KeyEvent ReadKey() override;
  // Whether ReadKey would return at once; throws as ReadKey does.
  bool KeyReady() override;

  // Rings the terminal bell once: a terminal has no pitch.
  void Tone(std::uint16_t hz) override;
  // The bell stops by itself.
  void ToneOff() override {}

 private:
  // How colours are shown: foregrounds is 16, 8 (bright as bold) or 0 (monochrome).
  struct Palette {
    int foregrounds = 0;
    bool pairZeroShared = false;  // too few pairs: light grey on black uses the default pair
  };
  enum class CursorShape { kUnknown, kHidden, kNormal, kBlock, kUnderline };

  void TakeOver();
  void SetUpColours();
  void BindCtrlArrows();
  bool Fill();
  bool ReadTerminal();
  void WaitForInput();
  void DrainSignals();
  void Resize();
  void Repaint();
  void Paint();
  void DrawCell(int column, int row, Cell cell);
  void PlaceCursor();
  void ShapeCursor();
  void ShowTooSmall();
  void Refresh();

  bool restored_ = false;
  screen* screen_ = nullptr;
  Palette palette_;
  RuntimeKeyCodes keyCodes_;
  CellGrid latest_;    // the screen as last handed to Show
  CellGrid onScreen_;  // what the terminal shows, valid when onScreenValid_
  CursorState cursor_;
  bool haveGrid_ = false;
  bool onScreenValid_ = false;
  CursorShape shownShape_ = CursorShape::kUnknown;
  std::deque<KeyEvent> keys_;  // decoded keys not yet read
  int haltSignal_ = 0;
};

}  // namespace torven
