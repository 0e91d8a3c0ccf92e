// The real terminal: the 80x25 screen drawn through terminfo, keys read from it, the bell as the
// speaker, and the signals that end or break the program.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "devices/cell_grid.h"
#include "devices/speaker.h"
#include "devices/terminal.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_caps.h"

namespace torven {

class TerminfoTerminal : public Terminal, public Speaker {
 public:
  // Takes over the terminal on stdin and stdout: full screen, raw keys without echo, handlers for
  // every signal that could end the program (see signals.h) and std::terminate. Only one may exist
  // at a time. A TERM that is unknown or cannot place the cursor ends the program with exit code 1
  // before anything is drawn; one that cannot be taken over (raw keys refused, a write failing),
  // with a run-time error.
  TerminfoTerminal();
  // Gives the terminal back, as Restore does.
  ~TerminfoTerminal() override;
  TerminfoTerminal(const TerminfoTerminal&) = delete;
  TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;

  // Gives the terminal back as it was (normal cursor, cooked mode, the shell's screen, cleared
  // where the terminal has no screen of its own for the program) and removes the handlers; later
  // calls do nothing. Output to stdout belongs after it.
  void Restore();

  // Draws the cells that changed since the last call at the top left, with only the attribute
  // changes they need, then the cursor. While the terminal is smaller than 80x25 it shows a
  // request to enlarge it instead.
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
  enum class CursorShape { kUnknown, kHidden, kBlock, kUnderline };

  void TakeOver();
  void MakeLeaveBytes();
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
  void ShapeCursor(std::string& bytes);
  void ShowTooSmall();
  bool TooSmall() const;
  void Send(std::string_view bytes);
  bool SendAll(std::string_view bytes);

  bool restored_ = false;
  TerminalCaps caps_;
  std::unique_ptr<ScreenPainter> painter_;  // made once the terminal is taken over
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point pendingSince_;  // when the unfinished sequence began
  bool utf8_ = true;                                    // the terminal shows UTF-8
  int rows_ = CellGrid::kRows;                          // the terminal's size
  int columns_ = CellGrid::kColumns;
  GlyphTable glyphs_{};
  CellGrid latest_;  // the screen as last handed to Show
  CursorState cursor_;
  bool haveGrid_ = false;
  CursorShape shownShape_ = CursorShape::kUnknown;
  std::deque<KeyEvent> keys_;  // decoded keys not yet read
};

}  // namespace torven
