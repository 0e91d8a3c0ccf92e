// Runs a program on a pseudo-terminal and keeps libvterm's picture of its screen up to date.
#include "vterm_session.h"

#include "text/utf8.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace torven::e2e {

namespace {

constexpr int kExecFailed = 127;          // the shell's code for a program it cannot run
constexpr int kSendTimeoutMs = 5000;      // how long typed keys may wait for the program to read
constexpr int kReplyTimeoutMs = 2000;     // how long answers to terminal queries may wait
constexpr int kDrainTimeoutMs = 2000;     // how long output may trail the program's end
constexpr int kReapSliceMs = 50;          // longest blind wait where no pidfd tells of the end
constexpr int kMaxReplyRounds = 64;       // answers that provoke answers stop after this many
constexpr std::size_t kReadChunk = 4096;  // bytes taken from the terminal per read
constexpr char32_t kReplacement = U'\uFFFD';
constexpr std::uint32_t kWideTail = 0xFFFFFFFF;  // libvterm's right half of a double-width cell

// Variables the child must not inherit, since they change how terminfo and the locale describe the
// terminal to it.
constexpr std::array<std::string_view, 6> kDroppedVariables = {
    "TERM=", "LANG=", "LINES=", "COLUMNS=", "TERMINFO=", "LC_"};

// A continuation byte has 10 as its top two bits: 0x81 & 0xC0 is 0x80 and passes, while the letter
// r (0x72) gives 0x40 and does not.
constexpr unsigned char kUtf8ContinuationMask = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;

// Length of the UTF-8 sequence led by lead and the bits the lead byte carries; 0 if no lead.
std::pair<int, char32_t> Utf8Lead(unsigned char lead) {
  // The number of leading one bits gives the length, and the mask keeps what is left. 0xC5, which
  // leads Ł, is 110 00101 in binary: length 2, value 5. A lone continuation byte such as 0x81 fits
  // none of the four patterns and ends at length 0.
  if (lead < 0x80) return {1, lead};
  if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu};
  if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu};
  if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u};
  return {0, 0};
}

// The default test must come first: libvterm flags a default colour on top of an ordinary indexed
// or RGB value, so the later tests would take it for a colour the program chose.
int ColourIndex(const VTermColor& colour, bool isForeground) {
  bool isDefault =
      isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour);
  if (isDefault) return CellLook::kDefaultColour;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return CellLook::kRgbColour;
}

// Copies the test's own environment without the dropped variables, then adds the terminal kind's
// values, so that no name the child reads is there twice. A prefix ending in = matches one whole
// name, whereas LC_ takes the entire family, LC_CTYPE included.
std::vector<std::string> ChildEnvironment(const TerminalKind& kind) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable = *entry;
    bool dropped =
        std::any_of(kDroppedVariables.begin(), kDroppedVariables.end(),
                    [&](std::string_view prefix) { return variable.starts_with(prefix); });
    if (!dropped) variables.emplace_back(variable);
  }
  variables.push_back("TERM=" + kind.term);
  variables.push_back("LANG=" + kind.locale);
  variables.push_back("LC_ALL=" + kind.locale);
  return variables;
}

// The pointers lead into the given strings, so the vector must outlive them and must not change
// afterwards. The null at the end is how execve finds the end of the list.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads errno, so it has to be called straight after the call that failed, before anything else
// can overwrite it.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

// libvterm's screen calls back here when the program switches screens or shows the cursor.
struct SessionCallbacks {
  // Runs inside vterm_input_write, so these fields change only as output is read. A return of 0
  // would make libvterm refuse the property, hence 1 even for those not kept here.
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<VtermSession*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) session->altScreen_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) session->cursorShape_ = value->number;
    return 1;
  }
  // Adds to a running count, so a test interested in new bells takes the count first and compares
  // with it later.
  static int Bell(void* user) {
    ++static_cast<VtermSession*>(user)->bells_;
    return 1;
  }
  // libvterm keeps the pointer to this table and not a copy, so the table has to be static. The
  // null entries are skipped: the screen is read cell by cell when someone asks, not tracked
  // through damage reports.
  static constexpr VTermScreenCallbacks kCallbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = SetTermProp,
      .bell = Bell,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
};

std::string TorvenBinary() {
  return TORVEN_BINARY;
}

// Malformed input costs one byte and gives one U+FFFD, after which decoding starts afresh at the
// next byte: J, 0x81, r becomes J, U+FFFD, r.
std::u32string Utf8ToU32(std::string_view utf8) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    auto [length, value] = Utf8Lead(static_cast<unsigned char>(utf8[i]));
    // Checked before the loop, so that a sequence cut off at the end of the text is never read
    // past it.
    bool whole = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      auto byte = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      whole = (byte & kUtf8ContinuationMask) == kUtf8Continuation;
      // Each continuation byte adds six bits. For Ł (0xC5 0x81) the lead gives 5, and 5 << 6 | 1
      // is 0x141.
      value = (value << 6) | (byte & 0x3Fu);
    }
    text += whole ? value : kReplacement;
    i += whole ? static_cast<std::size_t>(length) : 1;
  }
  return text;
}

std::string U32ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// The callbacks are set before the reset, so that the starting values the reset reports, such as a
// visible cursor, reach this object. The alternate screen has to be enabled too, or libvterm
// ignores a program's switch to it and altScreen_ stays false.
VtermSession::VtermSession(const std::filesystem::path& workDir,
                           const std::vector<std::string>& args, const std::string& program,
                           const TerminalKind& kind) {
  vt_ = vterm_new(kRows, kColumns);
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, kind.utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &SessionCallbacks::kCallbacks, this);
  vterm_screen_reset(screen_, 1);
  try {
    StartChild(workDir, args, program, kind);
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so libvterm's memory is
    // released here.
    vterm_free(vt_);
    throw;
  }
}

VtermSession::~VtermSession() {
  // A child already reaped is left alone, since its process number may belong to another process
  // by now.
  if (pid_ > 0 && !reaped_) Kill();
  // Reap sets this to -1 when it closes it; it is still open here if waitpid failed.
  if (pidFd_ >= 0) close(pidFd_);
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void VtermSession::StartChild(const std::filesystem::path& workDir,
                              const std::vector<std::string>& args, const std::string& program,
                              const TerminalKind& kind) {
  // Everything the child needs is built before fork, so it only calls chdir and execve.
  std::vector<std::string> argStrings{program};
  // The list must be complete before PointersTo runs: a later insertion could move the strings and
  // leave argv dangling.
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv = PointersTo(argStrings);
  std::vector<std::string> envStrings = ChildEnvironment(kind);
  std::vector<char*> envp = PointersTo(envStrings);
  std::string folder = workDir.string();

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  // The size is handed over with the fork, so the program finds it right from its first look at
  // the terminal.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) Fail("forkpty");
  if (pid_ == 0) {
    // execve comes back only on failure. A failed chdir ends the same way, with code 127. _exit
    // leaves out the exit handlers and the buffered output that the child copied from the test
    // process.
    if (chdir(folder.c_str()) == 0) execve(program.c_str(), argv.data(), envp.data());
    _exit(kExecFailed);
  }
  // ReadAvailable reads until EAGAIN and WriteAll keeps a deadline; on a blocking descriptor both
  // could hang.
  int flags = fcntl(master_, F_GETFL);
  if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) < 0) Fail("fcntl on the terminal");
  pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));  // -1 on an old kernel: fine
}

int VtermSession::MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Takes everything waiting, not just one chunk, and returns whether any bytes came. The end of the
// output is reported through outputEnded_ and not through the result.
bool VtermSession::ReadAvailable() {
  bool got = false;
  std::array<char, kReadChunk> buffer{};
  while (!outputEnded_) {
    ssize_t count = read(master_, buffer.data(), buffer.size());
    if (count > 0) {
      vterm_input_write(vt_, buffer.data(), static_cast<std::size_t>(count));
      bytesRead_ += static_cast<std::size_t>(count);
      got = true;
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && errno == EAGAIN) {
      break;
    } else {
      outputEnded_ = true;  // EIO: every holder of the terminal's other side has closed it
    }
  }
  return got;
}

// libvterm queues its answers, for example to a request for the cursor's position, and they reach
// the program only when written here. WriteAll may read more output while it waits, which can
// queue another answer for the next round.
void VtermSession::AnswerQueries() {
  std::array<char, kReadChunk> buffer{};
  for (int round = 0; round < kMaxReplyRounds; ++round) {
    std::size_t count = vterm_output_read(vt_, buffer.data(), buffer.size());
    if (count == 0) return;
    // A program that has gone no longer hears the answer; nothing to report.
    if (outputEnded_ || reaped_) continue;
    static_cast<void>(WriteAll(std::string_view(buffer.data(), count),
                               Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs)));
  }
}

// Returns true only when all bytes are written; on false some of them may already have gone out. A
// full terminal (EAGAIN) is waited out with poll until the deadline.
bool VtermSession::WriteAll(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    ssize_t count = write(master_, bytes.data(), bytes.size());
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN) return false;
    int left = MsUntil(deadline);
    if (left == 0) return false;
    // While the program does not read, it may be blocked writing: keep reading its output.
    pollfd fd{master_, POLLOUT | POLLIN, 0};
    if (poll(&fd, 1, left) < 0 && errno != EINTR) return false;
    // Without this read both sides could wait for each other: the program blocked on its full
    // output, the test on the program's full input.
    if ((fd.revents & POLLIN) != 0) ReadAvailable();
    if ((fd.revents & (POLLERR | POLLNVAL)) != 0) return false;
  }
  return true;
}

// Returns whether the child is known to have ended, and keeps its exit code or its signal. waitpid
// gives a status out only once, so reaped_ makes later calls answer from what was stored.
bool VtermSession::Reap(bool block) {
  if (reaped_ || pid_ <= 0) return reaped_;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (result < 0 && errno == EINTR);
  // With WNOHANG, 0 means that the child is still running.
  if (result == 0) return false;
  reaped_ = true;
  if (result < 0) return true;  // ECHILD: nothing left to learn
  if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
  // The -1 keeps the destructor from closing a number that may have been given to another file
  // since.
  if (pidFd_ >= 0) close(pidFd_);
  pidFd_ = -1;
  return true;
}

// One round of waiting: sleeps until the terminal or the child has news or the time is up, then
// reads, answers and reaps. Returns whether anything happened; a poll cut short by a signal counts
// as nothing.
bool VtermSession::PumpOnce(int timeoutMs) {
  std::array<pollfd, 2> fds{};
  nfds_t count = 0;
  if (!outputEnded_) fds[count++] = pollfd{master_, POLLIN, 0};
  bool watchChild = !reaped_ && pid_ > 0;
  if (watchChild && pidFd_ >= 0) fds[count++] = pollfd{pidFd_, POLLIN, 0};
  if (count == 0 && !watchChild) return false;  // nothing can change any more
  // Without a pidfd the child's end does not wake poll, so the sleep is cut into short slices with
  // a look at the child after each.
  if (watchChild && pidFd_ < 0) timeoutMs = std::min(timeoutMs, kReapSliceMs);
  int ready = poll(fds.data(), count, timeoutMs);
  if (ready < 0 && errno != EINTR) Fail("poll");
  bool happened = false;
  // The terminal is in slot 0 only while outputEnded_ is false; afterwards the pidfd may sit
  // there, hence the order of the tests. Reaching the end of the output counts as news too.
  if (!outputEnded_ && fds[0].revents != 0) happened = ReadAvailable() || outputEnded_;
  AnswerQueries();
  // Reap stands to the left of || so that it runs even when output has already arrived.
  if (watchChild) happened = Reap(false) || happened;
  return happened;
}

// The predicate is tested before the first wait and again after every round, so a state already
// reached succeeds at once, even with a timeout of 0. It sees the screen only between rounds:
// something drawn and overwritten in one burst can pass unnoticed.
bool VtermSession::PumpUntil(const std::function<bool()>& predicate, int timeoutMs) {
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (predicate()) return true;
    int left = MsUntil(deadline);
    // Both ends are needed to give up early, since output can still be waiting after the child has
    // gone.
    if (left == 0 || (outputEnded_ && reaped_)) return false;
    PumpOnce(left);
  }
}

::testing::AssertionResult VtermSession::WaitFailed(std::string_view what, int timeoutMs) const {
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (outputEnded_ && reaped_) {
    failure << "the program ended (exit code " << exitCode_ << ", signal " << signal_
            << ") before the screen showed " << what;
  } else {
    failure << "waited " << timeoutMs << " ms in vain for " << what;
  }
  return failure << "\nthe cursor is at " << Cursor() << (cursorVisible_ ? "" : ", hidden")
                 << "; the screen:\n"
                 << ScreenText();
}

::testing::AssertionResult VtermSession::WaitUntil(std::string_view what,
                                                   const std::function<bool()>& predicate,
                                                   int timeoutMs) {
  if (PumpUntil(predicate, timeoutMs)) return ::testing::AssertionSuccess();
  return WaitFailed(what, timeoutMs);
}

::testing::AssertionResult VtermSession::WaitForText(std::string_view utf8, int timeoutMs) {
  // Each row is searched on its own, so text that runs on from one row to the next is not found.
  return WaitUntil(
      "\"" + std::string(utf8) + "\" on a row",
      [&] {
        for (int row = 1; row <= kRows; ++row)
          if (Row(row).find(utf8) != std::string::npos) return true;
        return false;
      },
      timeoutMs);
}

::testing::AssertionResult VtermSession::WaitForText(ScreenPos at, std::string_view utf8,
                                                     int timeoutMs) {
  // Counts cells and not bytes: Jürgen is 7 bytes in UTF-8 but 6 cells.
  auto count = static_cast<int>(Utf8ToU32(utf8).size());
  std::ostringstream what;
  what << "\"" << utf8 << "\" at " << at;
  return WaitUntil(
      what.str(), [&] { return TextAt(at.column, at.row, count) == utf8; }, timeoutMs);
}

::testing::AssertionResult VtermSession::WaitForCursor(ScreenPos at, int timeoutMs) {
  // A hidden cursor still has a position, so visibility is part of the condition.
  std::ostringstream what;
  what << "the cursor shown at " << at;
  return WaitUntil(
      what.str(), [&] { return cursorVisible_ && Cursor() == at; }, timeoutMs);
}

::testing::AssertionResult VtermSession::WaitForScreen(const ScreenShot& shot, int timeoutMs) {
  // A shot does not hold the cursor; a test that cares about it waits for it separately.
  if (PumpUntil([&] { return Shot() == shot; }, timeoutMs)) return ::testing::AssertionSuccess();
  std::ostringstream what;
  what << "the screen as it was; rows that differ:";
  ScreenShot now = Shot();
  // The size check keeps the loop inside a shot with fewer cells than the screen; an empty one
  // lists no rows.
  for (int row = 1; row <= kRows && row * kColumns <= static_cast<int>(shot.cells.size()); ++row) {
    auto first = static_cast<std::ptrdiff_t>(row - 1) * kColumns;
    bool same = std::equal(shot.cells.begin() + first, shot.cells.begin() + first + kColumns,
                           now.cells.begin() + first);
    if (same) continue;
    std::u32string was;
    for (std::ptrdiff_t i = first; i < first + kColumns; ++i) was += shot.cells[i].ch;
    what << "\n  row " << row << " was " << U32ToUtf8(was)
         << (was == RowChars(row) ? " (the colours or attributes differ)" : "");
  }
  return WaitFailed(what.str(), timeoutMs);
}

// Returns the exit code, or -1 if the program had to be killed at the timeout or died of a signal.
// The rest of the output is read before returning, so the screen can be checked for the program's
// last words.
int VtermSession::WaitForExit(int timeoutMs) {
  timedOut_ = false;
  if (!PumpUntil([&] { return Reap(false); }, timeoutMs)) {
    timedOut_ = true;
    Kill();
  }
  DrainToEnd();
  return (timedOut_ || signal_ != 0) ? -1 : exitCode_;
}

void VtermSession::DrainToEnd() {
  // Bounded, because a process the program left behind could hold the terminal open.
  static_cast<void>(PumpUntil([&] { return outputEnded_; }, kDrainTimeoutMs));
}

void VtermSession::Kill() {
  // The child leads its own session, so its group holds whatever it started too.
  if (kill(-pid_, SIGKILL) < 0) static_cast<void>(kill(pid_, SIGKILL));
  // Waiting without a limit is acceptable here, as SIGKILL cannot be caught or ignored.
  Reap(true);
}

void VtermSession::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // libvterm changes size before the program hears of it, so the redraw that follows is laid out
  // on a screen of the new size.
  vterm_set_size(vt_, rows, columns);
  // The kernel sends SIGWINCH to the terminal's foreground group, the program.
  if (ioctl(master_, TIOCSWINSZ, &size) < 0) Fail("resizing the terminal");
}

void VtermSession::SendSignal(int signo) const {
  // The check matters: kill with 0 or a negative number addresses whole groups of processes, and a
  // reaped number may have a new owner.
  if (pid_ > 0 && !reaped_) kill(pid_, signo);
}

// Returns once the terminal has taken the bytes, which does not mean that the program has read
// them; a test waits for their effect afterwards.
void VtermSession::SendKeys(std::string_view bytes) {
  if (!WriteAll(bytes, Clock::now() + std::chrono::milliseconds(kSendTimeoutMs)))
    throw std::runtime_error("cannot type at the program: " + std::string(std::strerror(errno)));
}

// Columns and rows count from 1. A position off the screen gives a default CellLook, as does one
// that a smaller Resize has cut off, where libvterm finds no cell.
CellLook VtermSession::CellAt(int column, int row) const {
  CellLook look;
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return look;
  VTermScreenCell cell{};
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell) == 0) return look;
  std::uint32_t first = cell.chars[0];
  // Every cell yields exactly one character, so positions in a row's text match its columns: an
  // empty cell and the right half of a wide character become blanks, and combining marks are left
  // out.
  look.ch = (first == 0 || first == kWideTail) ? U' ' : static_cast<char32_t>(first);
  look.fg = ColourIndex(cell.fg, true);
  look.bg = ColourIndex(cell.bg, false);
  look.bold = cell.attrs.bold != 0;
  look.blink = cell.attrs.blink != 0;
  look.reverse = cell.attrs.reverse != 0;
  return look;
}

std::u32string VtermSession::RowChars(int row) const {
  std::u32string chars;
  for (int column = 1; column <= kColumns; ++column) chars += CellAt(column, row).ch;
  return chars;
}

std::string VtermSession::Row(int row) const {
  return U32ToUtf8(RowChars(row));
}

// Text is cut at the right edge, so the result can be shorter than count.
std::string VtermSession::TextAt(int column, int row, int count) const {
  std::u32string chars;
  for (int x = column; x < column + count && x <= kColumns; ++x) chars += CellAt(x, row).ch;
  return U32ToUtf8(chars);
}

// Cells are stored row by row from the top left; WaitForScreen relies on this when it finds a row
// at (row - 1) * kColumns.
ScreenShot VtermSession::Shot() const {
  ScreenShot shot;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) shot.cells.push_back(CellAt(column, row));
  return shot;
}

std::string VtermSession::ScreenText() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += Row(row) + "\n";
  return text;
}

ScreenPos VtermSession::Cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  // libvterm counts from 0 with the row first, ScreenPos from 1 with the column first: row 12,
  // column 42 there is kCallField, {43, 13}.
  return ScreenPos{pos.col + 1, pos.row + 1};
}

std::optional<termios> VtermSession::TerminalModes() const {
  termios modes{};
  // On Linux the master side reports the modes set on the program's side, so this still works
  // after the program has closed its own.
  if (tcgetattr(master_, &modes) != 0) return std::nullopt;
  return modes;
}

}  // namespace torven::e2e
