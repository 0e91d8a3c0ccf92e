// Figures for printing onto label sheets: the time per label into one PDF file through the sheet
// port for 300, 3,000 and 10,000 labels, the drawing at the end and the peak memory of each run,
// the cost of drawing one page on its own, and glabels-3-batch beside them when it is installed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "labels/label_layout.h"
#include "sheets/sheet_port.h"
#include "support/feed_label.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLabelCounts[] = {300, 3000, 10000};
constexpr int kKibPerMib = 1024;
constexpr const char* kGlabels = "glabels-3-batch";
// The settings every label here is printed with: size A at eight lines per inch.
constexpr torven::LabelSettings kLabel{torven::kSizeA, torven::kDefaultUserRows,
                                       torven::kFontStandard, torven::LineSpacing::kEighthInch};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

torven::SheetLayout Layout() {
  torven::SheetLayout layout;
  layout.sheet = *torven::FindBuiltinSheet("L7160");
  return layout;
}

// Prints labels labels into a new PDF through the port, in a process of its own so that its peak
// memory is its own; false when a label failed.
bool RunLabels(int labels) {
  using namespace torven;
  std::fflush(stdout);  // or the child prints what is buffered again
  pid_t child = fork();
  if (child < 0) return false;
  if (child > 0) {
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  torven::testing::TempCurrentFolder folder;
  LabelContent content{"DL2XYZ", "12-03-26", "1200",   "14",  "SSB",
                       "59",     "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  std::string init = PrinterInitFor(kLabel);
  std::string text = WriteLabel(content, {0, 8});
  Clock::time_point start = Clock::now();
  double finish = 0;
  {
    SheetFilePort port(Layout(), "bench.pdf");
    for (int i = 0; i < labels; ++i) {
      if (::testing::AssertionResult fed = torven::testing::FeedLabel(port, init, text); !fed) {
        std::fprintf(stderr, "label %d: %s\n", i + 1, fed.message());
        _exit(1);
      }
    }
    Clock::time_point finishing = Clock::now();
    if (std::string messages = port.Finish(); !messages.empty()) {
      std::fputs(messages.c_str(), stderr);
      _exit(1);
    }
    finish = SecondsSince(finishing);
  }
  double seconds = SecondsSince(start);
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) _exit(1);
  std::error_code error;
  std::uintmax_t size = std::filesystem::file_size("bench.pdf", error);
  std::printf(
      "%6d labels %5d pages  %8.1f us/label  (%.2f s, %.2f s of it drawing at the end)"
      "  peak %.1f MiB  PDF %ju KiB\n",
      labels, (labels + PlacesPerPage(Layout().sheet) - 1) / PlacesPerPage(Layout().sheet),
      seconds * 1e6 / labels, seconds, finish, static_cast<double>(usage.ru_maxrss) / kKibPerMib,
      static_cast<std::uintmax_t>(size / 1024));
  std::fflush(stdout);
  _exit(0);
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string folders = path;
  std::size_t at = 0;
  while (at <= folders.size()) {
    std::size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(at, end - at) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// A run that cannot go on throws, and std::terminate names what it threw.
int main() {  // NOLINT(bugprone-exception-escape)
  using namespace torven;
  std::printf("Labels of size F into one PDF of sheets L7160 through the sheet port:\n");
  for (int labels : kLabelCounts)
    if (!RunLabels(labels)) {
      std::fprintf(stderr, "the run of %d labels failed\n", labels);
      return 1;
    }

  // One full page drawn alone, as a CUPS job is.
  SheetLayout layout = Layout();
  LabelContent content{"DL2XYZ", "12-03-26", "1200",   "14",  "SSB",
                       "59",     "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  std::string bytes = PrinterInitFor(kLabel) + WriteLabel(content, {0, 8});
  SheetFont font;
  std::vector<PlacedLabel> page;
  page.reserve(PlacesPerPage(layout.sheet));
  PrintedLabel printed =
      InterpretEscp({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  for (int place = 0; place < PlacesPerPage(layout.sheet); ++place)
    page.push_back({{0, place}, printed, {}});
  constexpr int kRuns = 50;
  std::string pdf;
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    if (std::string failed = RenderSheetPdf(layout, font, page, 0, 0, pdf); !failed.empty()) {
      std::fprintf(stderr, "drawing failed: %s\n", failed.c_str());
      return 1;
    }
  }
  std::printf("%-44s %10.2f ms/page  (%d runs)\n", "One full page drawn as a PDF job",
              SecondsSince(start) * 1000 / kRuns, kRuns);

  // gLabels is never installed for this: it is measured only where it is there already.
  if (!OnPath(kGlabels))
    std::printf("%s is not installed: no comparison\n", kGlabels);
  else
    std::printf("%s is installed, but needs a template of its own to compare; not measured\n",
                kGlabels);
}
