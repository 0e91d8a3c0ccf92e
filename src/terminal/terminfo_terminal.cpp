// The terminfo terminal: cell diffs out, poll-driven key input, and the restore that the signal
// handlers run so that no way out of the program leaves the terminal raw.
#include "terminal/terminfo_terminal.h"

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
#include <tuple>
#include <utility>

#include "devices/keyboard_codes.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/signals.h"
#include "process/voice.h"
#include "terminal/screen_painter.h"
#include "terminal/utf8_probe.h"

namespace torven {

namespace {

constexpr int kEscDelayMs = 50;  // long enough for a sequence, short enough for a lone ESC
constexpr std::array<const char*, 2> kTooSmall = {
    "TORVEN needs a terminal of at least 80x25 - please enlarge this window.",
    "Keys are ignored (each rings) until then; Ctrl+C ends the program."};
constexpr std::size_t kReadChunk = 256;
constexpr unsigned char kFirstHighByte = 0x80;

// Cursor shape scan lines and what the terminal is asked for.
constexpr std::uint8_t kBlockStartLine = 0;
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
volatile std::sig_atomic_t terminalTaken = 0;  // the program owns the terminal
termios shellModes{};
bool haveShellModes = false;
constexpr std::size_t kLeaveBytes = 1024;
std::array<char, kLeaveBytes> leaveBytes{};  // what gives the terminal back, made at start
std::size_t leaveCount = 0;

[[noreturn]] void TerminalFailed(std::string_view what) {
  RunError(kHardwareFailure, "terminal", what);
}

// Signal context: only async-signal-safe steps, and nothing more can be done where they fail.
void RestoreInEmergency() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  ssize_t written = write(STDOUT_FILENO, leaveBytes.data(), leaveCount);
  static_cast<void>(written);
  if (haveShellModes) static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &shellModes));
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

// Ends the program before anything is drawn when TERM names no terminal that can show a screen.
void RefuseUnusableTerminal() {
  const char* term = std::getenv("TERM");
  std::string name = term == nullptr || *term == 0 ? "(none)" : term;
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
    throw ProgramHalt{
        kExitFailure,
        Voiced("the terminal " + name + " is not known here; set TERM (xterm, linux)"),
        true,
        {}};
  bool addressable = Capability("cup") != nullptr && tigetflag("hc") <= 0;
  if (!addressable) {
    static_cast<void>(del_curterm(cur_term));
    throw ProgramHalt{
        kExitFailure,
        Voiced("the terminal " + name + " cannot place the cursor; use a full-screen one"),
        true,
        {}};
  }
}

// What terminfo says this terminal sends for the keys of the program.
std::vector<KeySequence> TerminfoKeys() {
  std::vector<KeySequence> keys;
  for (const KeyCapability& capability : kKeyCapabilities)
    if (const char* bytes = Capability(capability.name)) keys.push_back({bytes, capability.key});
  return keys;
}

// Whether the program has a screen of its own, which it enters at start and leaves at the end.
bool HasScreenOfItsOwn(const TerminalCaps& caps) {
  return !caps.smcup.empty() && !caps.rmcup.empty();
}

// What gives a terminal rows high back after normal, which sets its attributes and character set
// back: its own cursor style where the program changed it, the cursor as the terminal had it at
// the bottom left, the shell's screen.
std::string LeaveBytes(const TerminalCaps& caps, std::string normal, bool styleChanged, int rows) {
  std::string bytes = std::move(normal);
  if (styleChanged) bytes += caps.se;
  bytes += caps.cnorm;
  AppendParameterised(bytes, caps.cup, std::max(rows - 1, 0), 0);
  bytes += caps.rmcup;
  // Without a screen of its own to leave, the program's screen would stay under what follows.
  if (!HasScreenOfItsOwn(caps)) bytes += caps.clear;
  return bytes;
}

// Raw keys without echo or signals from the keyboard; output as the shell had it.
bool EnterRawMode() {
  if (!haveShellModes) return false;
  termios modes = shellModes;
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) == 0;
}

// The terminal's size (rows, columns) as it reports it, else otherwise.
std::pair<int, int> TerminalSize(std::pair<int, int> otherwise) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return otherwise;
}

// The size its description gives a terminal, for one that does not report its own.
std::pair<int, int> DescribedSize(const TerminalCaps& caps) {
  return {caps.screenRows, caps.screenColumns};
}

}  // namespace

TerminfoTerminal::TerminfoTerminal() {
  // Before the try: a failed second terminal must not take down the first one's handlers.
  if (terminalTaken) TerminalFailed("a second terminal was opened");
  try {
    TakeOver();
  } catch (...) {
    Restore();
    throw;
  }
}

TerminfoTerminal::~TerminfoTerminal() {
  Restore();
}

void TerminfoTerminal::TakeOver() {
  RefuseUnusableTerminal();
  caps_ = ReadTerminalCaps();
  std::string typedAhead;
  Utf8Answer answer = ProbeUtf8(caps_.u7.c_str(), caps_.el.c_str(), typedAhead);
  utf8_ = ChooseLocale(answer);
  haveShellModes = tcgetattr(STDIN_FILENO, &shellModes) == 0;
  MakeLeaveBytes();
  InstallSignalHandlers(RestoreInEmergency);
  // Keys are read and decoded here, so that every terminal's sequences count.
  if (!EnterRawMode()) TerminalFailed("the terminal refuses raw keyboard mode");
  terminalTaken = 1;
  std::optional<HighByteCharacters> highBytes;
  if (!utf8_) highBytes = LocaleHighBytes();
  const char* term = std::getenv("TERM");
  decoder_ = KeyDecoder(TerminfoKeys(), highBytes, ShiftedFunctionKeysOf(term ? term : ""));
  glyphs_ = ChooseGlyphs(caps_);
  std::tie(rows_, columns_) = TerminalSize(DescribedSize(caps_));
  painter_ = std::make_unique<ScreenPainter>(caps_, glyphs_, rows_, columns_);
  Send(caps_.smcup + caps_.enacs);
  Repaint();
  TakeBytes(typedAhead);
}

// What gives the terminal back, made once so that a signal handler can send it as it is, and so
// knowing nothing of what was drawn: every attribute, the character set and the style reset.
void TerminfoTerminal::MakeLeaveBytes() {
  std::string bytes =
      LeaveBytes(caps_, caps_.sgr0 + caps_.rmacs, true, TerminalSize(DescribedSize(caps_)).first);
  // Cut short, it could leave the terminal in a state worse than the one it mends.
  if (bytes.size() > leaveBytes.size())
    TerminalFailed("the sequences that give the terminal back are too long");
  leaveCount = bytes.size();
  std::copy(bytes.begin(), bytes.end(), leaveBytes.begin());
}

void TerminfoTerminal::Restore() {
  if (restored_) return;
  restored_ = true;
  if (terminalTaken) {
    terminalTaken = 0;
    std::string normal = caps_.sgr0;  // before anything was drawn
    if (painter_) {
      normal.clear();
      painter_->Normal(normal);
    }
    bool styleChanged =
        shownShape_ == CursorShape::kBlock || shownShape_ == CursorShape::kUnderline;
    // Nothing more can be done for a terminal that will not take its screen or modes back.
    static_cast<void>(SendAll(LeaveBytes(caps_, std::move(normal), styleChanged, rows_)));
    if (haveShellModes) static_cast<void>(tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes));
  }
  if (cur_term != nullptr) {
    static_cast<void>(del_curterm(cur_term));
    cur_term = nullptr;
  }
  RemoveSignalHandlers();
}

void TerminfoTerminal::Show(const CellGrid& grid, const CursorState& cursor) {
  if (restored_) return;
  latest_ = grid;
  cursor_ = cursor;
  haveGrid_ = true;
  if (!TooSmall()) Paint();
}

KeyEvent TerminfoTerminal::ReadKey() {
  if (restored_) TerminalFailed("keys read after the terminal was given back");
  while (!Fill()) WaitForInput();
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminfoTerminal::KeyReady() {
  return !restored_ && Fill();
}

void TerminfoTerminal::Tone(std::uint16_t) {
  Send(caps_.bel);  // a terminal without a bell stays silent
}

// Takes in what the signals and the terminal have delivered; true when a key waits.
bool TerminfoTerminal::Fill() {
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
bool TerminfoTerminal::ReadTerminal() {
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
void TerminfoTerminal::HangUp() {
  HaltBySignal(SIGHUP);
}

void TerminfoTerminal::TakeBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  std::vector<DecodedKey> decoded;
  decoder_.Feed(bytes, decoded);
  if (decoder_.Pending()) pendingSince_ = std::chrono::steady_clock::now();
  Accept(decoded);
}

// Queues decoded keys. A hidden screen takes none but Ctrl+C and rings for each, so that the
// operator hears the key was not taken; a refused character rings too.
void TerminfoTerminal::Accept(const std::vector<DecodedKey>& decoded) {
  for (const DecodedKey& key : decoded) {
    bool taken = key.key && (!TooSmall() || key.key->ch == kKeyBreak);
    if (taken)
      keys_.push_back(*key.key);
    else
      Send(caps_.bel);  // a terminal without a bell stays silent
  }
}

// How long an unfinished sequence may still wait for its next byte.
int TerminfoTerminal::EscDelayLeftMs() const {
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - pendingSince_)
                    .count();
  return static_cast<int>(std::clamp<long long>(kEscDelayMs - waited, 0, kEscDelayMs));
}

// Sleeps until the keyboard or a signal has something, or an unfinished sequence's time is up.
void TerminfoTerminal::WaitForInput() {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}}};
  int timeoutMs = decoder_.Pending() ? EscDelayLeftMs() : -1;
  if (poll(fds.data(), fds.size(), timeoutMs) < 0) {
    if (errno == EINTR) return;
    TerminalFailed(std::strerror(errno));
  }
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0)
    HangUp();
}

void TerminfoTerminal::DrainSignals() {
  std::array<unsigned char, 16> bytes{};
  bool resized = false;
  int ending = 0;  // SIGTERM or SIGHUP: kept from the bytes, as a later SIGINT forgets the stop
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
        ending = signo;
      }
    }
  }
  if (resized) Resize();
  if (ending != 0) HaltBySignal(ending);
}

void TerminfoTerminal::Resize() {
  // Without a size from the terminal, the one it had stays.
  std::tie(rows_, columns_) = TerminalSize({rows_, columns_});
  Repaint();
}

// Draws everything again: after a resize, or when the terminal's content is unknown.
void TerminfoTerminal::Repaint() {
  painter_->Forget(rows_, columns_);
  if (TooSmall()) {
    ShowTooSmall();
  } else if (haveGrid_) {
    Paint();
  } else {
    std::string bytes;
    painter_->Normal(bytes);
    Send(bytes + caps_.clear);
  }
}

void TerminfoTerminal::Paint() {
  int row = std::min<int>(cursor_.row, CellGrid::kRows - 1);
  int column = std::min<int>(cursor_.column, CellGrid::kColumns - 1);
  std::string bytes;
  painter_->Paint(latest_, column, row, bytes);
  ShapeCursor(bytes);
  Send(bytes);
}

// After the cells, so that the cursor shows only where it stays.
void TerminfoTerminal::ShapeCursor(std::string& bytes) {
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
      bytes += caps_.civis;  // stays visible where it cannot hide
      break;
    case CursorShape::kBlock:
      bytes += caps_.cvvis.empty() ? caps_.cnorm : caps_.cvvis;
      AppendParameterised(bytes, caps_.ss, kStyleSteadyBlock);
      break;
    case CursorShape::kUnderline:
    case CursorShape::kUnknown:
      bytes += caps_.cnorm;
      AppendParameterised(bytes, caps_.ss, kStyleSteadyUnderline);
      break;
  }
}

void TerminfoTerminal::ShowTooSmall() {
  std::string bytes;
  painter_->Normal(bytes);
  bytes += caps_.clear;
  for (std::size_t line = 0; line < kTooSmall.size() && static_cast<int>(line) < rows_; ++line) {
    AppendParameterised(bytes, caps_.cup, static_cast<int>(line), 0);
    bytes += std::string_view(kTooSmall[line]).substr(0, static_cast<std::size_t>(columns_));
  }
  painter_->Forget(rows_, columns_);
  Send(bytes);
}

bool TerminfoTerminal::TooSmall() const {
  return rows_ < CellGrid::kRows || columns_ < CellGrid::kColumns;
}

void TerminfoTerminal::Send(std::string_view bytes) {
  if (!SendAll(bytes)) TerminalFailed(std::strerror(errno));
}

// Writes bytes to the terminal, waiting while it takes no more; false with errno on a failure
// other than a terminal that went away, which the next read of keys finds.
bool TerminfoTerminal::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd fd{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&fd, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    return written < 0 && (errno == EIO || errno == EPIPE || errno == ENXIO);
  }
  return true;
}

}  // namespace torven
