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
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "platform/closest_character.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/glyph_fallback.h"
#include "platform/halt.h"
#include "platform/scan_codes.h"
#include "platform/signals.h"
#include "platform/utf8_probe.h"

namespace torven {

namespace {

constexpr int kEscDelayMs = 50;  // long enough for a sequence, short enough for a lone ESC
constexpr std::array<const char*, 2> kTooSmall = {
    "TORVEN needs a terminal of at least 80x25 - please enlarge this window.",
    "Keys are ignored (each rings) until then; Ctrl+C ends the program."};
constexpr int kCannotWork = 1;  // exit code on a terminal the program cannot use
constexpr std::size_t kReadChunk = 256;
constexpr unsigned char kFirstHighByte = 0x80;
constexpr char kNoGlyph = '?';  // a character the terminal has nothing near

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
constexpr std::uint8_t kBlockStartLine = 0;
constexpr int kCursorInvisible = 0;
constexpr int kCursorVisible = 1;
constexpr int kCursorVeryVisible = 2;
constexpr int kStyleSteadyBlock = 2;  // parameters of the terminfo "Ss" (DECSCUSR)
constexpr int kStyleSteadyUnderline = 4;

// The keys terminfo may describe, which the decoder tries before its own table.
struct KeyCapability {
  const char* name;
  KeyEvent key;
};
constexpr std::array<KeyCapability, 28> kKeyCapabilities = {{
    {"kcuu1", {0, kScanUp}},     {"kcud1", {0, kScanDown}},     {"kcub1", {0, kScanLeft}},
    {"kcuf1", {0, kScanRight}},  {"kLFT5", {0, kScanCtrlLeft}}, {"kRIT5", {0, kScanCtrlRight}},
    {"khome", {0, kScanHome}},   {"kend", {0, kScanEnd}},       {"kich1", {0, kScanIns}},
    {"kdch1", {0, kScanDel}},    {"kpp", {0, kScanPageUp}},     {"knp", {0, kScanPageDown}},
    {"ka1", {0, kScanHome}},     {"kc1", {0, kScanEnd}},        {"ka3", {0, kScanPageUp}},
    {"kc3", {0, kScanPageDown}}, {"kent", {kKeyEnter, 0}},      {"kbs", {kKeyBackspace, 0}},
    {"kf1", {0, kScanF1}},       {"kf2", {0, kScanF2}},         {"kf3", {0, kScanF3}},
    {"kf4", {0, kScanF4}},       {"kf5", {0, kScanF5}},         {"kf6", {0, kScanF6}},
    {"kf7", {0, kScanF7}},       {"kf8", {0, kScanF8}},         {"kf9", {0, kScanF9}},
    {"kf10", {0, kScanF10}},
}};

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

// UTF-8 locales that every glibc system has, for a UTF-8 terminal started in another locale.
constexpr std::array<const char*, 2> kUtf8Locales = {"C.UTF-8", "C.utf8"};
constexpr char kPlainLocale[] = "C";

// The character type follows the terminal, not the locale the program happened to be started
// in: UTF-8 where the terminal shows it, else the locale's own 8-bit set (or plain ASCII). Where
// the terminal did not say, the locale decides; one nobody asked for at all counts as UTF-8.
bool ChooseLocale(Utf8Answer answer) {
  static_cast<void>(std::setlocale(LC_ALL, ""));       // an unknown locale leaves "C"
  static_cast<void>(std::setlocale(LC_NUMERIC, "C"));  // numbers read as the program writes them
  bool localeUtf8 = LocaleIsUtf8();
  bool asked = std::getenv("LC_ALL") || std::getenv("LC_CTYPE") || std::getenv("LANG");
  bool utf8 =
      answer == Utf8Answer::kYes || (answer == Utf8Answer::kUnknown && (localeUtf8 || !asked));
  if (utf8 && !localeUtf8) {
    utf8 = false;
    for (const char* name : kUtf8Locales)
      if (!utf8 && std::setlocale(LC_CTYPE, name) != nullptr) utf8 = LocaleIsUtf8();
  }
  if (!utf8 && LocaleIsUtf8()) static_cast<void>(std::setlocale(LC_CTYPE, kPlainLocale));
  return utf8;
}

// The characters of the bytes 80h-FFh in the 8-bit locale chosen; 0 where it has none.
HighByteCharacters LocaleHighBytes() {
  HighByteCharacters characters{};
  for (std::size_t i = 0; i < characters.size(); ++i) {
    char byte = static_cast<char>(kFirstHighByte + i);
    std::mbstate_t state{};
    wchar_t wide = 0;
    if (std::mbrtowc(&wide, &byte, 1, &state) == 1) characters[i] = static_cast<char32_t>(wide);
  }
  return characters;
}

// A terminfo string capability, or null where the terminal has none.
const char* Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// A capability without its padding ("$<5>"), to be written straight to the terminal; "" where
// the terminal has none.
std::string Unpadded(const char* name) {
  const char* value = Capability(name);
  std::string text = value == nullptr ? "" : value;
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    std::size_t end = text.find('>', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  }
  return text;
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

// Ends the program before anything is drawn when TERM names no terminal that can show a screen.
void RefuseUnusableTerminal() {
  const char* term = std::getenv("TERM");
  std::string name = term == nullptr || *term == 0 ? "(none)" : term;
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    throw ProgramHalt{
        kCannotWork, "torven: the terminal " + name + " is not known here; set TERM (xterm, linux)",
        true};
  bool addressable = Capability("cup") != nullptr && tigetflag("hc") <= 0;
  if (!addressable) {
    static_cast<void>(del_curterm(cur_term));
    throw ProgramHalt{
        kCannotWork,
        "torven: the terminal " + name + " cannot place the cursor; use a full-screen one", true};
  }
}

// What terminfo says this terminal sends for the keys of the program.
std::vector<KeySequence> TerminfoKeys() {
  std::vector<KeySequence> keys;
  for (const KeyCapability& capability : kKeyCapabilities)
    if (const char* bytes = Capability(capability.name)) keys.push_back({bytes, capability.key});
  return keys;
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
  RefuseUnusableTerminal();
  std::string typedAhead;
  Utf8Answer answer = ProbeUtf8(Unpadded("u7").c_str(), Unpadded("el").c_str(), typedAhead);
  static_cast<void>(del_curterm(cur_term));  // newterm reads the description afresh
  utf8_ = ChooseLocale(answer);
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  // Installed before curses starts, which then leaves these signals to us.
  InstallSignalHandlers(RestoreInEmergency);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) TerminalFailed("curses cannot drive this terminal (check TERM)");
  terminalTaken = 1;
  // Keys are read and decoded here, not by curses, so that every terminal's sequences count.
  if (raw() == ERR || noecho() == ERR || nonl() == ERR)
    TerminalFailed("the terminal refuses raw keyboard mode");
  static_cast<void>(typeahead(-1));  // draw every screen in full even while keys wait
  hasAltScreen_ = Capability("smcup") != nullptr;
  std::optional<HighByteCharacters> highBytes;
  if (!utf8_) highBytes = LocaleHighBytes();
  decoder_ = KeyDecoder(TerminfoKeys(), highBytes);
  SetUpColours();
  ChooseGlyphs();
  Repaint();
  TakeBytes(typedAhead);
}

// Every screen byte as the terminal can show it: its own glyph where the character set has it,
// else the nearest line-drawing character, else the nearest ASCII character.
void CursesTerminal::ChooseGlyphs() {
  for (std::size_t byte = 0; byte < glyphs_.size(); ++byte) {
    char32_t character = Cp437Glyph(static_cast<std::uint8_t>(byte));
    Glyph& glyph = glyphs_[byte];
    glyph = Glyph{static_cast<wchar_t>(character), 0};
    if (utf8_ || character < kFirstHighByte) continue;
    std::array<char, MB_LEN_MAX> encoded{};
    std::mbstate_t state{};
    if (std::wcrtomb(encoded.data(), static_cast<wchar_t>(character), &state) !=
        static_cast<std::size_t>(-1))
      continue;
    if (std::optional<char> letter = LineDrawingLetter(static_cast<std::uint8_t>(byte))) {
      glyph.lineDrawing = *letter;
      continue;
    }
    glyph.wide = static_cast<wchar_t>(AsciiClosest(character).value_or(kNoGlyph));
  }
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

void CursesTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  if (screen_ != nullptr) {
    if (shownShape_ == CursorShape::kBlock || shownShape_ == CursorShape::kUnderline)
      SendCapability("Se");
    terminalTaken = 0;
    // Nothing more can be done for a terminal that will not take its modes back.
    static_cast<void>(endwin());
    // Without a screen of its own to leave, the program's screen would stay under what follows.
    if (!hasAltScreen_) SendCapability("clear");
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
  while (keys_.empty() && ReadTerminal()) {
  }
  if (keys_.empty() && decoder_.Pending() && EscDelayLeftMs() == 0) {
    std::vector<DecodedKey> decoded;
    decoder_.Flush(decoded);
    Accept(decoded);
  }
  return !keys_.empty();
}

// One read of what the terminal has sent, which never waits; false when it had nothing.
bool CursesTerminal::ReadTerminal() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&fd, 1, 0);
  if (ready < 0 && errno == EINTR) return true;
  if (ready < 0) TerminalFailed(std::strerror(errno));
  if (ready == 0) return false;
  if ((fd.revents & POLLIN) == 0) HangUp();
  std::array<char, kReadChunk> buffer{};
  ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (count <= 0) HangUp();
  TakeBytes(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  return true;
}

// A hung-up terminal stays readable forever and gives nothing: end as SIGHUP would.
void CursesTerminal::HangUp() {
  haltSignal_ = SIGHUP;
  throw ProgramHalt{128 + haltSignal_, {}, false};
}

void CursesTerminal::TakeBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  std::vector<DecodedKey> decoded;
  decoder_.Feed(bytes, decoded);
  if (decoder_.Pending()) pendingSince_ = std::chrono::steady_clock::now();
  Accept(decoded);
}

// Queues decoded keys. A hidden screen takes none but Ctrl+C and rings for each, so that the
// operator hears the key was not taken; a refused character rings too.
void CursesTerminal::Accept(const std::vector<DecodedKey>& decoded) {
  for (const DecodedKey& key : decoded) {
    bool taken = key.key && (!TooSmall() || key.key->ch == kKeyBreak);
    if (taken)
      keys_.push_back(*key.key);
    else
      static_cast<void>(beep());  // a terminal without a bell stays silent
  }
}

// How long an unfinished sequence may still wait for its next byte.
int CursesTerminal::EscDelayLeftMs() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - pendingSince_)
                    .count();
  return static_cast<int>(std::clamp<long long>(kEscDelayMs - waited, 0, kEscDelayMs));
}

// Sleeps until the keyboard or a signal has something, or an unfinished sequence's time is up.
void CursesTerminal::WaitForInput() {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}}};
  int timeoutMs = decoder_.Pending() ? EscDelayLeftMs() : -1;
  if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
    if (errno == EINTR) return;
    TerminalFailed(std::strerror(errno));
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0)
    HangUp();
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
        keys_.push_front(KeyEvent{kKeyBreak, 0});  // Ctrl+Break goes ahead of typed keys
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
  std::uint8_t ch = cell.ch;
  // Text in its own background colour cannot be seen; without colours, bold and reverse would
  // show it, so only its background is drawn.
  int foreground = cell.attr & kForegroundBits;
  int background = (cell.attr >> kBackgroundShift) & kBackgroundMask;
  if (palette_.foregrounds == 0 && foreground == background) {
    ch = ' ';
    cell.attr = static_cast<std::uint8_t>(background << kBackgroundShift);
  }
  Style style = StyleFor(cell.attr, palette_.foregrounds, palette_.pairZeroShared);
  const Glyph& glyph = glyphs_[ch];
  if (glyph.lineDrawing != 0) {
    // The bottom-right cell reports ERR although curses draws it.
    chtype drawing = NCURSES_ACS(glyph.lineDrawing);
    static_cast<void>(mvaddch(row, column, drawing | style.attrs | COLOR_PAIR(style.pair)));
    return;
  }
  std::array<wchar_t, 2> text = {glyph.wide, L'\0'};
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
  // As on the PC: a cell-high cursor is a block, any other (the normal one among them) a line
  // under the character.
  CursorShape shape = CursorShape::kUnderline;
  if (cursor_.startLine & kCursorHiddenBit)
    shape = CursorShape::kHidden;
  else if (cursor_.startLine == kBlockStartLine)
    shape = CursorShape::kBlock;
  if (shape == shownShape_) return;
  shownShape_ = shape;
  switch (shape) {
    case CursorShape::kHidden:
      static_cast<void>(curs_set(kCursorInvisible));  // stays visible where it cannot hide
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
  for (std::size_t line = 0; line < kTooSmall.size() && static_cast<int>(line) < LINES; ++line)
    static_cast<void>(mvaddnstr(static_cast<int>(line), 0, kTooSmall[line], COLS));  // cut to fit
  Refresh();
}
void CursesTerminal::Refresh() {
  if (refresh() == ERR) TerminalFailed("the screen cannot be drawn");
}

}  // namespace torven
