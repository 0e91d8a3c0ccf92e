// The ncursesw terminal: cell diffs out, poll-driven key input, and the restore that the signal
// handlers run so that no way out of the program leaves the terminal raw.
#include "platform/curses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/halt.h"
#include "platform/signals.h"

namespace torven {

namespace {

constexpr int kEscDelayMs = 25;  // long enough for a sequence, short enough for a lone ESC
constexpr char kTooSmall[] =
    "TORVEN needs a terminal of at least 80x25 - please enlarge this window";
constexpr std::uint8_t kKeyCtrlC = 3;  // what Ctrl+Break reads as

// Attribute byte: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr std::uint8_t kForegroundBits = 0x0F;
constexpr std::uint8_t kBrightBit = 0x08;
constexpr int kBackgroundShift = 4;
constexpr std::uint8_t kBackgroundMask = 0x07;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBaseColourBits = 0x07;  // a colour without its bright bit
constexpr int kBackgrounds = 8;
constexpr int kPcLightGrey = 7;
constexpr int kCursesBright = 8;  // curses colours 8-15 are the bright forms of 0-7

// Curses colour for each of the PC's colours 0-7, which come in another order.
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

// Cursor shape scan lines and what the terminal is asked for.
constexpr std::uint8_t kCursorHiddenBit = 0x20;
constexpr std::uint8_t kNormalStartLine = 6;
constexpr std::uint8_t kNormalEndLine = 7;
constexpr std::uint8_t kBlockStartLine = 0;
constexpr int kCursorInvisible = 0;
constexpr int kCursorVisible = 1;
constexpr int kCursorVeryVisible = 2;
constexpr int kStyleSteadyBlock = 2;  // parameters of the terminfo "Ss" (DECSCUSR)
constexpr int kStyleSteadyUnderline = 4;

// Ctrl+Left and Ctrl+Right as terminfo names them and as xterm and rxvt send them.
constexpr const char* kCtrlLeftCap = "kLFT5";
constexpr const char* kCtrlRightCap = "kRIT5";
constexpr std::array<const char*, 3> kCtrlLeftSequences = {"\033[1;5D", "\033O5D", "\033Od"};
constexpr std::array<const char*, 3> kCtrlRightSequences = {"\033[1;5C", "\033O5C", "\033Oc"};
constexpr int kFreeKeyCodeSearch = 512;

// Shared with the signal handlers, which can reach nothing else.
volatile std::sig_atomic_t terminalTaken = 0;  // curses owns the terminal
termios shellModes{};
bool haveShellModes = false;

[[noreturn]] void TerminalFailed(std::string_view what) {
  RunError(kHardwareFailure, "terminal", what);
}

// Signal context: only async-signal-safe steps before endwin, which is the best left to try.
void RestoreInEmergency() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  if (haveShellModes) static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &shellModes));
  endwin();
}

bool LocaleIsUtf8() {
  std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8";
}

// Glyphs need a UTF-8 locale; one nobody asked for at all is the safe guess on a modern terminal.
void ChooseLocale() {
  static_cast<void>(std::setlocale(LC_ALL, ""));       // an unknown locale leaves "C"
  static_cast<void>(std::setlocale(LC_NUMERIC, "C"));  // numbers read as the program writes them
  bool asked = std::getenv("LC_ALL") || std::getenv("LC_CTYPE") || std::getenv("LANG");
  if (!LocaleIsUtf8() && !asked) static_cast<void>(std::setlocale(LC_CTYPE, "C.UTF-8"));
}

// A terminfo string capability, or null where the terminal has none.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// Sends a terminfo string, with one parameter where it takes one; absent, nothing is sent.
constexpr int kNoParameter = -1;
void SendCapability(const char* name, int parameter = kNoParameter) {
  const char* value = Capability(name);
  if (value == nullptr) return;
  const char* text = parameter == kNoParameter ? value : tiparm(value, parameter);
  if (text == nullptr) return;
  // putp goes through stdio, past curses' own buffer; the cursor's look is a nicety, so a
  // terminal that refuses it still works.
  if (putp(text) != ERR) static_cast<void>(std::fflush(stdout));
}

int FreeKeyCode() {
  for (int code = KEY_MAX + 1; code < KEY_MAX + kFreeKeyCodeSearch; ++code)
    if (!has_key(code)) return code;
  return 0;
}

// Binds all sequences of one key to a single key code, the terminal's own where it has one.
template <std::size_t N>
int BindKey(const char* capName, const std::array<const char*, N>& fallbacks) {
  std::array<const char*, N + 1> sequences{};
  sequences[0] = Capability(capName);
  std::copy(fallbacks.begin(), fallbacks.end(), sequences.begin() + 1);
  int code = 0;
  for (const char* sequence : sequences)
    if (code == 0 && sequence != nullptr && key_defined(sequence) > 0) code = key_defined(sequence);
  if (code == 0) code = FreeKeyCode();
  if (code == 0) return 0;
  // A sequence that clashes with another key keeps that key; the others still reach this one.
  for (const char* sequence : sequences)
    if (sequence != nullptr && key_defined(sequence) == 0)
      static_cast<void>(define_key(sequence, code));
  return code;
}

short CursesColour(int pc, int foregrounds) {
  short base = kCursesColour[pc & kBaseColourBits];
  bool bright = (pc & kBrightBit) != 0 && foregrounds > kBackgrounds;
  return static_cast<short>(bright ? base + kCursesBright : base);
}

struct Style {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

short PairFor(int foreground, int background, int foregrounds, bool pairZeroShared) {
  int combination = background * foregrounds + foreground;
  if (!pairZeroShared) return static_cast<short>(combination + 1);
  constexpr int kDefault = kPcLightGrey;  // light grey on black
  if (combination == kDefault) return 0;
  return static_cast<short>(combination < kDefault ? combination + 1 : combination);
}

Style StyleFor(std::uint8_t attr, int foregrounds, bool pairZeroShared) {
  int foreground = attr & kForegroundBits;
  int background = (attr >> kBackgroundShift) & kBackgroundMask;
  Style style;
  if (attr & kBlinkBit) style.attrs |= A_BLINK;
  if (foregrounds == 0) {
    if (background != 0) style.attrs |= A_REVERSE;  // a light background
    if (foreground & kBrightBit) style.attrs |= A_BOLD;
    return style;
  }
  if (foregrounds == kBackgrounds) {
    if (foreground & kBrightBit) style.attrs |= A_BOLD;
    foreground &= kBaseColourBits;
  }
  style.pair = PairFor(foreground, background, foregrounds, pairZeroShared);
  return style;
}

bool TooSmall() {
  return LINES < CellGrid::kRows || COLS < CellGrid::kColumns;
}

}  // namespace

CursesTerminal::CursesTerminal() {
  // Before the try: a failed second terminal must not take down the first one's handlers.
  if (terminalTaken) TerminalFailed("a second terminal was opened");
  try {
    TakeOver();
  } catch (...) {
    Restore();
    throw;
  }
}

CursesTerminal::~CursesTerminal() {
  Restore();
}

void CursesTerminal::TakeOver() {
  ChooseLocale();
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  // Installed before curses starts, which then leaves these signals to us.
  InstallSignalHandlers(RestoreInEmergency);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) TerminalFailed("curses cannot drive this terminal (check TERM)");
  terminalTaken = 1;
  if (raw() == ERR || noecho() == ERR || nonl() == ERR || keypad(stdscr, TRUE) == ERR)
    TerminalFailed("the terminal refuses raw keyboard mode");
  if (nodelay(stdscr, TRUE) == ERR || meta(stdscr, TRUE) == ERR)
    TerminalFailed("the terminal refuses unbuffered reads");
  static_cast<void>(set_escdelay(kEscDelayMs));  // only fails without a screen
  static_cast<void>(typeahead(-1));              // draw every screen in full even while keys wait
  SetUpColours();
  BindCtrlArrows();
  Repaint();
}

void CursesTerminal::SetUpColours() {
  palette_ = Palette{};
  if (!has_colors() || start_color() == ERR) return;
  int foregrounds = 0;
  if (COLORS >= 2 * kBackgrounds && COLOR_PAIRS >= 2 * kBackgrounds * kBackgrounds)
    foregrounds = 2 * kBackgrounds;
  else if (COLORS >= kBackgrounds && COLOR_PAIRS >= kBackgrounds * kBackgrounds)
    foregrounds = kBackgrounds;
  if (foregrounds == 0) return;
  bool pairZeroShared = COLOR_PAIRS <= foregrounds * kBackgrounds;
  for (int background = 0; background < kBackgrounds; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      short pair = PairFor(foreground, background, foregrounds, pairZeroShared);
      if (pair == 0) continue;
      if (init_pair(pair, CursesColour(foreground, foregrounds),
                    CursesColour(background, foregrounds)) == ERR)
        return;  // monochrome, then
    }
  }
  palette_ = Palette{foregrounds, pairZeroShared};
}

void CursesTerminal::BindCtrlArrows() {
  keyCodes_.ctrlLeft = BindKey(kCtrlLeftCap, kCtrlLeftSequences);
  keyCodes_.ctrlRight = BindKey(kCtrlRightCap, kCtrlRightSequences);
}

void CursesTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  if (screen_ != nullptr) {
    if (shownShape_ == CursorShape::kBlock || shownShape_ == CursorShape::kUnderline)
      SendCapability("Se");
    terminalTaken = 0;
    // Nothing more can be done for a terminal that will not take its modes back.
    static_cast<void>(endwin());
    delscreen(screen_);
    screen_ = nullptr;
  }
  terminalTaken = 0;
  RemoveSignalHandlers();
}

void CursesTerminal::Show(const CellGrid& grid, const CursorState& cursor) {
  if (restored_) return;
  latest_ = grid;
  cursor_ = cursor;
  haveGrid_ = true;
  if (!TooSmall()) Paint();
}

KeyEvent CursesTerminal::ReadKey() {
  if (restored_) TerminalFailed("keys read after the terminal was given back");
  while (!Fill()) WaitForInput();
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

bool CursesTerminal::KeyReady() {
  return !restored_ && Fill();
}

void CursesTerminal::Tone(std::uint16_t) {
  static_cast<void>(beep());  // a terminal without a bell stays silent
}

// Takes in what the signals and the terminal have delivered; true when a key waits.
bool CursesTerminal::Fill() {
  DrainSignals();
  bool more = true;
  while (keys_.empty() && more) more = ReadTerminal();
  return !keys_.empty();
}

// One read from curses, which never waits here; false when it had nothing.
bool CursesTerminal::ReadTerminal() {
  wint_t value = 0;
  int status = wget_wch(stdscr, &value);
  if (status == ERR) return false;
  bool isKeyCode = status == KEY_CODE_YES;
  if (isKeyCode && value == KEY_RESIZE) {
    Repaint();
    return true;
  }
  if (std::optional<KeyEvent> key = DecodeKey({isKeyCode, value}, keyCodes_)) keys_.push_back(*key);
  return true;
}

// Sleeps until the keyboard or a signal has something; curses' own buffer was emptied first.
void CursesTerminal::WaitForInput() {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}}};
  if (poll(fds.data(), fds.size(), -1) < 0) {
    if (errno == EINTR) return;
    TerminalFailed(std::strerror(errno));
  }
  // A hung-up terminal stays readable forever and gives nothing: end as SIGHUP would.
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) haltSignal_ = SIGHUP;
  if (haltSignal_ != 0) throw ProgramHalt{128 + haltSignal_, {}, false};
}

void CursesTerminal::DrainSignals() {
  std::array<unsigned char, 16> bytes{};
  bool resized = false;
  for (;;) {
    ssize_t count = read(WakeFd(), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;  // EAGAIN: nothing more
    for (ssize_t i = 0; i < count; ++i) {
      int signo = bytes[static_cast<std::size_t>(i)];
      if (signo == SIGINT) {
        TakeInterruptAsKey();
        keys_.push_front(KeyEvent{kKeyCtrlC, 0});  // Ctrl+Break goes ahead of typed keys
      } else if (signo == SIGWINCH) {
        resized = true;
      } else {
        haltSignal_ = signo;
      }
    }
  }
  if (resized) Resize();
  if (haltSignal_ != 0) throw ProgramHalt{128 + haltSignal_, {}, false};
}

void CursesTerminal::Resize() {
  winsize size{};
  // Without a size from the terminal, curses keeps the one it has.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    if (resizeterm(size.ws_row, size.ws_col) == ERR) TerminalFailed("cannot follow a resize");
  Repaint();
}

// Draws everything again: after a resize, or when the terminal's content is unknown.
void CursesTerminal::Repaint() {
  onScreenValid_ = false;
  erase();
  clearok(curscr, TRUE);
  if (TooSmall())
    ShowTooSmall();
  else if (haveGrid_)
    Paint();
  else
    Refresh();
}

void CursesTerminal::Paint() {
  for (int row = 0; row < CellGrid::kRows; ++row)
    for (int column = 0; column < CellGrid::kColumns; ++column)
      if (!onScreenValid_ || onScreen_.At(column, row) != latest_.At(column, row))
        DrawCell(column, row, latest_.At(column, row));
  onScreen_ = latest_;
  onScreenValid_ = true;
  PlaceCursor();
  Refresh();
  ShapeCursor();
}

void CursesTerminal::DrawCell(int column, int row, Cell cell) {
  std::array<wchar_t, 2> text = {static_cast<wchar_t>(Cp437Glyph(cell.ch)), L'\0'};
  Style style = StyleFor(cell.attr, palette_.foregrounds, palette_.pairZeroShared);
  cchar_t wide{};
  if (setcchar(&wide, text.data(), style.attrs, style.pair, nullptr) == ERR) return;
  // The bottom-right cell reports ERR although curses draws it.
  static_cast<void>(mvadd_wch(row, column, &wide));
}

void CursesTerminal::PlaceCursor() {
  int row = std::min<int>(cursor_.row, CellGrid::kRows - 1);
  int column = std::min<int>(cursor_.column, CellGrid::kColumns - 1);
  static_cast<void>(move(row, column));  // always on the screen, which is at least 80x25 here
}

// After the refresh, so that curses' buffered output cannot come after the shape and undo it.
void CursesTerminal::ShapeCursor() {
  CursorShape shape = CursorShape::kUnderline;
  if (cursor_.startLine & kCursorHiddenBit)
    shape = CursorShape::kHidden;
  else if (cursor_.startLine == kNormalStartLine && cursor_.endLine == kNormalEndLine)
    shape = CursorShape::kNormal;
  else if (cursor_.startLine == kBlockStartLine)
    shape = CursorShape::kBlock;
  if (shape == shownShape_) return;
  shownShape_ = shape;
  switch (shape) {
    case CursorShape::kHidden:
      static_cast<void>(curs_set(kCursorInvisible));  // stays visible where it cannot hide
      break;
    case CursorShape::kNormal:
      static_cast<void>(curs_set(kCursorVisible));
      SendCapability("Se");
      break;
    case CursorShape::kBlock:
      if (curs_set(kCursorVeryVisible) == ERR) static_cast<void>(curs_set(kCursorVisible));
      SendCapability("Ss", kStyleSteadyBlock);
      break;
    case CursorShape::kUnderline:
    case CursorShape::kUnknown:
      static_cast<void>(curs_set(kCursorVisible));
      SendCapability("Ss", kStyleSteadyUnderline);
      break;
  }
}

void CursesTerminal::ShowTooSmall() {
  attrset(A_NORMAL);
  static_cast<void>(mvaddnstr(0, 0, kTooSmall, COLS));  // cut where the line is narrower
  Refresh();
}

void CursesTerminal::Refresh() {
  if (refresh() == ERR) TerminalFailed("the screen cannot be drawn");
}

}  // namespace torven
