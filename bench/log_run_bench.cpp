// The whole batch on large logs, as an operator runs it after a contest: the same queue printed
// to the ".QSL" file with the marks and with --no-mark, its time and peak memory, and a very
// large log's memory and seconds a label. Prints figures; checks nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/home_user.h"
#include "support/temp_folder.h"
#include "vterm_session.h"

namespace {

using torven::testing::TempFolder;

constexpr int kRuns = 3;                       // the median of these is shown
constexpr int kQueued = 15'000;                // a contest weekend's cards
constexpr std::size_t kLargeLog = 200u << 20;  // bytes of the very large log
constexpr int kLargeQueued = 300;              // cards queued in it
constexpr double kMiB = 1024.0 * 1024.0;

struct RunFigures {
  double seconds = 0;
  double peakMiB = 0;
  int status = -1;
};

// value in digits, with leading zeros to width.
std::string Padded(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// One record; queued ones carry QSL_SENT R, the others are sent already.
std::string Record(int n, bool queued) {
  constexpr int kLetters = 26, kDays = 28, kMonths = 12, kMinutes = 60, kHours = 24;
  std::string c = "Q" + std::to_string(n % 10) + "A" +
                  static_cast<char>('A' + n / kLetters % kLetters) +
                  static_cast<char>('A' + n % kLetters);
  std::string d = "2026" + Padded(1 + n / kDays % kMonths, 2) + Padded(1 + n % kDays, 2);
  std::string t = Padded(n / kMinutes % kHours, 2) + Padded(n % kMinutes, 2) +
                  Padded(n / (kMinutes * kHours) % kMinutes, 2);
  std::string record = "<CALL:" + std::to_string(c.size()) + ">" + c + " <QSO_DATE:8>" + d +
                       " <TIME_ON:6>" + t +
                       " <BAND:3>20m <MODE:3>FT8 <RST_SENT:3>-10 "
                       "<STATION_CALLSIGN:6>DL1ABC <COMMENT:24>tnx fer QSO es 73 de Ann ";
  record += queued ? "<QSL_SENT:1>R " : "<QSL_SENT:1>Y <QSLSDATE:8>20250101 ";
  return record + "<EOR>\r\n";
}

void WriteLog(const std::filesystem::path& path, int queued, std::size_t atLeast) {
  std::ofstream out(path, std::ios::binary);
  out << "Made for the benchmark<ADIF_VER:5>3.1.6<EOH>\r\n";
  std::size_t size = 0;
  int n = 0;
  for (; n < queued; ++n) {
    std::string record = Record(n, true);
    size += record.size();
    out << record;
  }
  for (; size < atLeast; ++n) {
    std::string record = Record(n, false);
    size += record.size();
    out << record;
  }
}

// Runs the batch in folder on log.adi, with args, and measures it.
RunFigures RunBatch(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    std::vector<std::string> all = {
        torven::e2e::TorvenBinary(), "--adif", "log.adi", "--print-queue", "--to", "qsl"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    FILE* quiet = std::freopen("/dev/null", "w", stderr);
    if (quiet == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunFigures figures;
  struct rusage usage {};
  int status = 0;
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return figures;
  figures.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  figures.peakMiB = static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB;
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return figures;
}

// The median run of a fresh copy of the log each time, marked or not.
RunFigures Median(const std::filesystem::path& log, bool mark) {
  std::vector<RunFigures> runs;
  for (int run = 0; run < kRuns; ++run) {
    TempFolder folder;
    folder.Write("HOME.USR", torven::testing::kHomeUserText);
    std::filesystem::copy_file(log, folder.Path() / "log.adi");
    runs.push_back(RunBatch(
        folder.Path(), mark ? std::vector<std::string>{} : std::vector<std::string>{"--no-mark"}));
  }
  std::sort(runs.begin(), runs.end(),
            [](const RunFigures& a, const RunFigures& b) { return a.seconds < b.seconds; });
  return runs[kRuns / 2];
}

void Show(const char* what, const RunFigures& figures, int labels, double logMiB) {
  std::printf("  %-10s %8.3f s  %8.3f ms a label  peak %7.1f MiB (%.2f x the log)  exit %d\n", what,
              figures.seconds, figures.seconds * 1000.0 / labels, figures.peakMiB,
              figures.peakMiB / logMiB, figures.status);
}

void Compare(const char* title, int queued, std::size_t atLeast) {
  TempFolder source;
  WriteLog(source.Path() / "log.adi", queued, atLeast);
  double logMiB = static_cast<double>(std::filesystem::file_size(source.Path() / "log.adi")) / kMiB;
  std::printf("%s: %d queued, log %.1f MiB, median of %d runs\n", title, queued, logMiB, kRuns);
  RunFigures marked = Median(source.Path() / "log.adi", true);
  RunFigures unmarked = Median(source.Path() / "log.adi", false);
  Show("marked", marked, queued, logMiB);
  Show("--no-mark", unmarked, queued, logMiB);
  std::printf("  marked / unmarked: %.2f x the time\n", marked.seconds / unmarked.seconds);
}

}  // namespace

// A run that cannot go on throws, and std::terminate names what it threw.
int main() {  // NOLINT(bugprone-exception-escape)
  Compare("A contest weekend", kQueued, 0);
  Compare("A very large log", kLargeQueued, kLargeLog);
  return 0;
}
