// The whole program as a terminal sees it: start-up time, the bytes each key costs, the CPU it
// takes while it waits, its peak memory; and the same start-up and memory figures for Debian's
// `dialog --msgbox` in the same run, since only ratios measured side by side mean anything on a
// busy machine. Run by hand: bash tools/bench.sh, which builds it as
// build-bench/bench/program_bench.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "started_session.h"
#include "support/temp_folder.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace {

using namespace torven::e2e;  // the session, its screen, its waits and the keys of xterm_keys.h
using torven::testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kStartRuns = 15;
constexpr int kQuietMs = 300;   // no output for this long: the program has drawn what it will
constexpr int kIdleMs = 10000;  // how long the CPU is watched in each waiting state
const TerminalKind kTerminal{"xterm-256color", "C.UTF-8", true};
constexpr char kOperatorFile[] = "HOME.USR";
constexpr char kFirstScreenText[] = "NEW FILE...";
const std::vector<std::string> kDialogArgs = {"--msgbox", "TORVEN benchmark", "8", "40"};

[[noreturn]] void Fail(const std::string& what, const VtermSession* session = nullptr) {
  std::fprintf(stderr, "program_bench: %s\n", what.c_str());
  if (session != nullptr) std::fprintf(stderr, "%s\n", session->ScreenText().c_str());
  std::exit(1);
}

void Expect(const ::testing::AssertionResult& result, const VtermSession& session) {
  if (!result) Fail(result.message(), &session);
}

// Reads the program's output until it has written nothing for kQuietMs.
void Settle(VtermSession& session) {
  std::size_t before = session.BytesRead();
  for (;;) {
    static_cast<void>(session.WaitUntil(
        "quiet", [] { return false; }, kQuietMs));
    if (session.BytesRead() == before || session.Exited()) return;
    before = session.BytesRead();
  }
}

// The line of /proc/pid/status that starts with key, as a number; -1 when it cannot be read.
long StatusField(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0)
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  return -1;
}

// User and system CPU time of pid so far, in seconds; -1 when it cannot be read.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t end = text.rfind(')');  // the name may hold blanks
  if (end == std::string::npos) return -1;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long ticks = 0;
  for (int index = 3; fields >> field && index <= 15; ++index)
    if (index == 14 || index == 15) ticks += std::strtol(field.c_str(), nullptr, 10);
  return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU share the program takes while it waits in its present state for kIdleMs.
double IdleCpuPercent(VtermSession& session) {
  double before = CpuSeconds(session.Pid());
  Clock::time_point start = Clock::now();
  static_cast<void>(session.WaitUntil(
      "idle", [] { return false; }, kIdleMs));
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return 100.0 * (CpuSeconds(session.Pid()) - before) / seconds;
}

// Bytes the program sends after keys until it is quiet again, once done holds.
std::size_t BytesFor(VtermSession& session, const std::string& keys, const std::string& what,
                     const std::function<bool()>& done) {
  Settle(session);
  std::size_t before = session.BytesRead();
  session.SendKeys(keys);
  Expect(session.WaitUntil(what, done, kWaitMs), session);
  Settle(session);
  return session.BytesRead() - before;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A program whose start-up is timed, and what it showed once it had drawn all it would.
struct Starter {
  Starter(std::string name, std::vector<std::string> arguments)
      : program(std::move(name)), args(std::move(arguments)) {}
  std::string program;
  std::vector<std::string> args;
  ScreenShot complete;
  std::size_t bytes = 0;     // bytes of that screen
  long peakKib = 0;          // peak resident memory once it shows
  std::vector<double> msTo;  // each timed run, from start to that screen
};

// A first, untimed start: the screen the timed runs wait for, its bytes and the memory.
void FirstStart(const std::filesystem::path& folder, Starter& starter) {
  VtermSession session(folder, starter.args, starter.program, kTerminal);
  Settle(session);
  if (session.Exited()) Fail(starter.program + " ended at once", &session);
  starter.complete = session.Shot();
  starter.bytes = session.BytesRead();
  starter.peakKib = StatusField(session.Pid(), "VmHWM");
}

// Times kStartRuns starts of each program, taking turns, so that a busy moment of the machine
// falls on all of them alike and their ratios hold.
void TimeStarts(const std::filesystem::path& folder, std::vector<Starter>& starters) {
  for (Starter& starter : starters) FirstStart(folder, starter);
  for (int run = 0; run < kStartRuns; ++run)
    for (Starter& starter : starters) {
      Clock::time_point start = Clock::now();
      VtermSession session(folder, starter.args, starter.program, kTerminal);
      Expect(session.WaitForScreen(starter.complete, kStartMs), session);
      starter.msTo.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}

// The program found on PATH, "" when there is none.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

// One figure of a program: what it is, its value and unit.
struct Figure {
  std::string what;
  double value;
  std::string unit;
};

double Count(std::size_t bytes) {
  return static_cast<double>(bytes);
}

std::vector<std::string> TorvenArgs(const std::filesystem::path& folder) {
  return {"--lpt1", (folder / "LPT1.PRN").string()};
}

// Every figure of the TORVEN at binary, in the order they are printed, its start-up from start.
std::vector<Figure> MeasureTorven(const std::filesystem::path& folder, const std::string& binary,
                                  const Starter& start) {
  std::vector<Figure> figures;
  const std::vector<std::string> args = TorvenArgs(folder);
  figures.push_back({"start to the first complete screen", Median(start.msTo), "ms"});
  figures.push_back({"bytes of that screen", Count(start.bytes), "bytes"});
  figures.push_back({"peak resident memory at that screen", start.peakKib / 1024.0, "MiB"});

  VtermSession session(folder, args, binary, kTerminal);
  Expect(session.WaitForText(kFirstScreenText, kStartMs), session);
  session.SendKeys("B\r");  // the operator file, second in the list
  Expect(session.WaitForCursor(kCallField, kStartMs), session);
  Settle(session);
  figures.push_back({"CPU while waiting in the form", IdleCpuPercent(session), "%"});

  ScreenPos next{kCallField.column + 1, kCallField.row};
  figures.push_back(
      {"bytes for one typed character",
       Count(BytesFor(session, "Q", "the Q", [&] { return session.Cursor() == next; })), "bytes"});
  figures.push_back(
      {"bytes for Backspace",
       Count(BytesFor(session, kBackspace, "no Q", [&] { return session.Cursor() == kCallField; })),
       "bytes"});
  session.SendKeys("Q1AA");
  Expect(session.WaitForCursor({kCallField.column + 4, kCallField.row}, kWaitMs), session);
  figures.push_back({"bytes for Enter to the next field",
                     Count(BytesFor(session, kEnter, "the next field",
                                    [&] { return session.Cursor().row != kCallField.row; })),
                     "bytes"});
  const ScreenShot form = session.Shot();
  figures.push_back(
      {"bytes for F4 (the label shown)",
       Count(BytesFor(session, kF4, "the preview", [&] { return !(session.Shot() == form); })),
       "bytes"});
  figures.push_back({"CPU while waiting in the preview", IdleCpuPercent(session), "%"});
  figures.push_back(
      {"bytes for the key that closes the preview",
       Count(BytesFor(session, " ", "the form back", [&] { return session.Shot() == form; })),
       "bytes"});
  figures.push_back(
      {"bytes for Ctrl+Left (the label-size menu)",
       Count(BytesFor(session, kCtrlLeft, "the menu", [&] { return !session.CursorVisible(); })),
       "bytes"});
  figures.push_back({"CPU while waiting in a menu", IdleCpuPercent(session), "%"});
  session.SendKeys(kEsc);
  Expect(session.WaitUntil(
             "the menu closed", [&] { return session.CursorVisible(); }, kWaitMs),
         session);
  session.SendKeys(kF5);
  Expect(session.WaitForText("TORVEN ver", kWaitMs), session);
  figures.push_back({"CPU while waiting in the screen saver", IdleCpuPercent(session), "%"});
  session.SendKeys(kHome);
  Expect(session.WaitUntil(
             "the saver ended", [&] { return session.CursorVisible(); }, kWaitMs),
         session);
  long peakKib = StatusField(session.Pid(), "VmHWM");
  figures.push_back({"bytes for ESC (the quit question)",
                     Count(BytesFor(session, kEsc, "the question",
                                    [&] {
                                      return session.ScreenText().find("really want to quit") !=
                                             std::string::npos;
                                    })),
                     "bytes"});
  session.SendKeys("Y");
  if (session.WaitForExit(kWaitMs) != 0)
    Fail("the program did not end with its exit code 0", &session);

  // A printer that is never there: printing opens the error box, which waits for ESC.
  VtermSession boxed(folder, {"--lpt1", "/dev/usb/no-such-lp9"}, binary, kTerminal);
  Expect(boxed.WaitForText(kFirstScreenText, kStartMs), boxed);
  boxed.SendKeys("B\r");
  Expect(boxed.WaitForCursor(kCallField, kStartMs), boxed);
  boxed.SendKeys("Q1AA\r120326\r1200\r14\rSSB\r59\r");
  Expect(boxed.WaitForText("Print this label ?", kWaitMs), boxed);
  boxed.SendKeys("Y");
  Expect(boxed.WaitForText("Printer error", kWaitMs), boxed);
  Settle(boxed);
  figures.push_back({"CPU while waiting in the error box", IdleCpuPercent(boxed), "%"});
  figures.push_back({"peak resident memory after the keys above", peakKib / 1024.0, "MiB"});
  return figures;
}

}  // namespace

// Measures the TORVEN of the build, or each binary named, and dialog after them.
// A run that cannot go on throws, and std::terminate names what it threw.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  TempFolder folder;
  folder.Write(kOperatorFile, kHomeUserText);
  std::vector<std::string> binaries;
  for (int i = 1; i < argc; ++i) binaries.push_back(std::filesystem::absolute(argv[i]).string());
  if (binaries.empty()) binaries.push_back(torven::e2e::TorvenBinary());
  std::printf(
      "On an 80x25 pseudo-terminal, TERM=%s, %u cores; start-up the median of %d runs, "
      "taking turns\n",
      kTerminal.term.c_str(), std::thread::hardware_concurrency(), kStartRuns);

  std::vector<Starter> starters;
  starters.reserve(binaries.size() + 1);
  for (const std::string& binary : binaries)
    starters.emplace_back(binary, TorvenArgs(folder.Path()));
  std::string dialog = OnPath("dialog");
  if (!dialog.empty()) starters.emplace_back(dialog, kDialogArgs);
  TimeStarts(folder.Path(), starters);

  std::vector<std::vector<Figure>> columns;
  for (std::size_t i = 0; i < binaries.size(); ++i)
    columns.push_back(MeasureTorven(folder.Path(), binaries[i], starters[i]));
  for (std::size_t i = 0; i < binaries.size(); ++i)
    std::printf("[%zu] %s\n", i + 1, binaries[i].c_str());
  std::printf("%-46s", "");
  for (std::size_t i = 0; i < binaries.size(); ++i)
    std::printf(" %10s", ("[" + std::to_string(i + 1) + "]").c_str());
  std::printf("\n");
  for (std::size_t row = 0; row < columns[0].size(); ++row) {
    std::printf("%-46s", columns[0][row].what.c_str());
    for (const std::vector<Figure>& column : columns) std::printf(" %10.1f", column[row].value);
    std::printf(" %s\n", columns[0][row].unit.c_str());
  }

  if (dialog.empty()) {
    std::printf(
        "dialog is missing: install Debian's dialog package (bash tools/deps.sh bench) "
        "for its figures\n");
    return 0;
  }
  const Starter& msgbox = starters.back();
  double msgboxMs = Median(msgbox.msTo);
  std::printf("dialog --msgbox: %.1f ms to the first complete screen, %zu bytes, %.1f MiB peak\n",
              msgboxMs, msgbox.bytes, msgbox.peakKib / 1024.0);
  for (std::size_t i = 0; i < columns.size(); ++i)
    std::printf(
        "[%zu] / dialog: start-up %.2f x, peak memory at the first screen %.2f x, after "
        "the keys %.2f x\n",
        i + 1, columns[i][0].value / msgboxMs,
        columns[i][2].value * 1024.0 / static_cast<double>(msgbox.peakKib),
        columns[i].back().value * 1024.0 / static_cast<double>(msgbox.peakKib));
  return 0;
}
