// The real terminal: the 80x25 screen drawn with ncursesw, keys read from it, the bell as the
// speaker, and the signals that end or break the program.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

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
  // at a time. A TERM that is unknown or cannot place the cursor ends the program with exit code 1
  // before anything is drawn; a terminal that curses cannot drive, with a run-time error.
  CursesTerminal();
  // Gives the terminal back, as Restore does.
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // Gives the terminal back as it was (normal cursor, cooked mode, the shell's screen, cleared
  // where the terminal has no screen of its own for the program) and removes the handlers; later
  // calls do nothing. Output to stdout belongs after it.
  void Restore();

  // Draws the cells that changed since the last call at the top left, then the cursor. While the
  // terminal is smaller than 80x25 it shows a request to enlarge it instead.
  void Show(const CellGrid& grid, const CursorState& cursor) override;
  // Waits without polling for a key; SIGINT reads as Ctrl+C (3). While the terminal is too small
  // every other key is dropped with the bell, as is a typed character the PC has nothing near.
  // SIGTERM or SIGHUP, or a terminal that went away, throws ProgramHalt with 128 + the signal
  // number.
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
  enum class CursorShape { kUnknown, kHidden, kBlock, kUnderline };
  // How one screen byte is drawn: a character, or a line-drawing character by its acsc letter.
  struct Glyph {
    wchar_t wide = L' ';
    char lineDrawing = 0;  // 0: the character is drawn
  };

  void TakeOver();
  void SetUpColours();
  void ChooseGlyphs();
  bool Fill();
  bool ReadTerminal();
  [[noreturn]] void HangUp();
  void TakeBytes(std::string_view bytes);
  void Accept(const std::vector<DecodedKey>& decoded);
  int EscDelayLeftMs() const;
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
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point pendingSince_;  // when the unfinished sequence began
  bool utf8_ = true;                                    // the terminal shows UTF-8
  bool hasAltScreen_ = true;                            // a screen of its own to leave at the end
  std::array<Glyph, 256> glyphs_{};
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
