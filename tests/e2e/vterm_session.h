// End-to-end test harness: a program run on an 80x25 pseudo-terminal read back through libvterm.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

struct VTerm;
struct VTermScreen;

namespace torven::e2e {

// The program under test, as the build placed it.
std::string TorvenBinary();

// The UTF-8 text as code points; a malformed byte becomes U+FFFD.
std::u32string Utf8ToU32(std::string_view utf8);

// The code points as UTF-8.
std::string U32ToUtf8(std::u32string_view text);

// How long a wait for the screen may last before it fails the test: generous, since a loaded
// build machine is slow, and only a failing test waits it out.
inline constexpr int kWaitMs = 5000;

// How libvterm reports one cell.
struct CellLook {
  static constexpr int kDefaultColour = -1;  // the terminal's default colour, no SGR colour set
  static constexpr int kRgbColour = -2;      // a direct (RGB) colour, which the program never sends

  char32_t ch = U' ';       // first code point of the cell; a blank for an empty cell
  int fg = kDefaultColour;  // indexed colour 0-255
  int bg = kDefaultColour;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

// A 1-based screen position.
struct ScreenPos {
  int column = 0;
  int row = 0;
  friend bool operator==(const ScreenPos&, const ScreenPos&) = default;
  // Prints "(column, row)" in test failures.
  friend std::ostream& operator<<(std::ostream& out, const ScreenPos& pos) {
    return out << "(" << pos.column << ", " << pos.row << ")";
  }
};

// The kind of terminal a session stands for: what TERM and the locale tell the program, and
// whether the screen reads UTF-8 or 8-bit characters.
struct TerminalKind {
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";  // LANG and LC_ALL
  bool utf8 = true;
};

// Every cell of the screen at one moment, row by row, to compare a later screen with.
struct ScreenShot {
  std::vector<CellLook> cells;
  friend bool operator==(const ScreenShot&, const ScreenShot&) = default;
};

// One program on its own pseudo-terminal. Everything it writes is interpreted by an in-process
// libvterm screen; the screen's answers to queries go back to the program. The destructor kills
// and reaps the program if it still runs.
class VtermSession {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Starts program with args (argv[1]...) in workDir, on a terminal of kind (by default
  // TERM=xterm-256color and a UTF-8 locale). Throws std::runtime_error when the terminal or
  // process cannot be made; a program that cannot be executed exits with code 127.
  VtermSession(const std::filesystem::path& workDir, const std::vector<std::string>& args = {},
               const std::string& program = TorvenBinary(), const TerminalKind& kind = {});
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  // Types raw bytes at the program ("\x1b[A" Up, "\r" Enter, "\x03" Ctrl+C). Throws
  // std::runtime_error when they cannot all be written within a few seconds.
  void SendKeys(std::string_view bytes);

  // Sends signal signo to the program.
  void SendSignal(int signo) const;

  // The waits read the program's output until the screen shows what they wait for. Each is
  // bounded: after timeoutMs, or once the program has ended, it fails with what it waited for
  // and the screen as it is.

  // Until predicate holds; what names it in the failure.
  ::testing::AssertionResult WaitUntil(std::string_view what,
                                       const std::function<bool()>& predicate,
                                       int timeoutMs = kWaitMs);
  // Until utf8 shows within one row, anywhere on the screen.
  ::testing::AssertionResult WaitForText(std::string_view utf8, int timeoutMs = kWaitMs);
  // Until the cells from at on show utf8.
  ::testing::AssertionResult WaitForText(ScreenPos at, std::string_view utf8,
                                         int timeoutMs = kWaitMs);
  // Until the cursor is visible at at: a program that waits for a key in a field shows it there.
  ::testing::AssertionResult WaitForCursor(ScreenPos at, int timeoutMs = kWaitMs);
  // Until every cell looks as in shot, as when a window closes over what it covered; the failure
  // names the rows that differ.
  ::testing::AssertionResult WaitForScreen(const ScreenShot& shot, int timeoutMs = kWaitMs);

  // Row 1-25 as UTF-8, one code point per cell, 80 cells; empty cells as blanks.
  std::string Row(int row) const;
  // Row 1-25, one code point per cell.
  std::u32string RowChars(int row) const;
  // count cells from (column, row) on, as UTF-8; cut at the right edge.
  std::string TextAt(int column, int row, int count) const;
  // The whole screen, rows joined by newlines, for failure messages.
  std::string ScreenText() const;
  // Every cell as it looks now.
  ScreenShot Shot() const;
  // The cell at 1-based (column, row); a blank default cell outside the screen.
  CellLook CellAt(int column, int row) const;

  // The cursor's 1-based position.
  ScreenPos Cursor() const;
  // Whether the program last asked for a visible cursor.
  bool CursorVisible() const { return cursorVisible_; }
  // Whether the alternate screen is shown.
  bool AltScreen() const { return altScreen_; }
  // The cursor's shape as libvterm names it (VTERM_PROP_CURSORSHAPE_BLOCK, ..._UNDERLINE).
  int CursorShape() const { return cursorShape_; }
  // How often the program rang the bell.
  int Bells() const { return bells_; }

  // Gives the terminal a new size, as a person dragging its window would; the program hears of
  // it through SIGWINCH.
  void Resize(int rows, int columns);

  // Waits up to timeoutMs for the program to end and reads what it wrote to the end. Gives its
  // exit code; -1 when it was ended by a signal (see Signal) or did not end in time (it is
  // killed then, and TimedOut tells).
  int WaitForExit(int timeoutMs);
  // Whether the program has ended and been reaped.
  bool Exited() const { return reaped_; }
  // The signal that ended the program, 0 when it exited by itself or still runs.
  int Signal() const { return signal_; }
  // Whether the last WaitForExit gave up and killed the program.
  bool TimedOut() const { return timedOut_; }

  // The terminal's modes as the program left them (also after it ended); nullopt when the
  // pseudo-terminal cannot tell.
  std::optional<termios> TerminalModes() const;

 private:
  using Clock = std::chrono::steady_clock;

  void StartChild(const std::filesystem::path& workDir, const std::vector<std::string>& args,
                  const std::string& program, const TerminalKind& kind);
  bool PumpOnce(int timeoutMs);
  bool PumpUntil(const std::function<bool()>& predicate, int timeoutMs);
  ::testing::AssertionResult WaitFailed(std::string_view what, int timeoutMs) const;
  bool ReadAvailable();
  void AnswerQueries();
  bool WriteAll(std::string_view bytes, Clock::time_point deadline);
  bool Reap(bool block);
  void DrainToEnd();
  void Kill();
  static int MsUntil(Clock::time_point deadline);

  friend struct SessionCallbacks;  // libvterm reports screen modes through it

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  int pidFd_ = -1;  // a pidfd of the child, so poll sees its end; -1 where the kernel has none
  pid_t pid_ = -1;
  bool outputEnded_ = false;
  bool reaped_ = false;
  int exitCode_ = -1;
  int signal_ = 0;
  bool timedOut_ = false;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;  // libvterm starts with a block
  int bells_ = 0;
};

}  // namespace torven::e2e
