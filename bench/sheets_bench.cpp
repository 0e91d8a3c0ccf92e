// Figures for printing onto label sheets: labels per second into a PDF file of 10 pages, which is
// rewritten whole after every label, and the cost of drawing one page on its own.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "labels/label_layout.h"
#include "sheets/sheet_port.h"
#include "support/feed_label.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPages = 10;

}  // namespace

int main() {
  using namespace torven;
  torven::testing::TempCurrentFolder folder;
  SheetLayout layout;
  layout.sheet = *FindBuiltinSheet("L7160");
  int labels = kPages * PlacesPerPage(layout.sheet);
  LabelContent content{"DL2XYZ", "12-03-26", "1200",   "14",  "SSB",
                       "59",     "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  std::string init = PrinterInitFor(0, 0, LineSpacing::kEighthInch);
  std::string text = WriteLabel(content, {0, 8});

  Clock::time_point start = Clock::now();
  {
    SheetFilePort port(layout, "bench.pdf");
    for (int i = 0; i < labels; ++i) {
      if (::testing::AssertionResult fed = torven::testing::FeedLabel(port, init, text); !fed) {
        std::fprintf(stderr, "label %d: %s\n", i + 1, fed.message());
        return 1;
      }
    }
    if (port.Status() != kStatusReady) std::fprintf(stderr, "the PDF could not be written\n");
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-44s %10.1f labels/s  (%d labels, %d pages, %.2f s)\n",
              "Labels into a PDF file of 10 pages", labels / seconds, labels, kPages, seconds);
  std::error_code error;
  std::printf("%-44s %10ju KiB\n", "Size of the 10-page PDF",
              static_cast<std::uintmax_t>(std::filesystem::file_size("bench.pdf", error) / 1024));

  // One full page drawn alone, as a CUPS job is.
  SheetFont font;
  std::vector<PlacedLabel> page;
  std::string bytes = init + text;
  PrintedLabel printed =
      InterpretEscp({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  for (int place = 0; place < PlacesPerPage(layout.sheet); ++place)
    page.push_back({{0, place}, printed, {}});
  constexpr int kRuns = 50;
  std::string pdf;
  start = Clock::now();
  for (int i = 0; i < kRuns; ++i) {
    if (std::string failed = RenderSheetPdf(layout, font, page, 0, 0, pdf); !failed.empty()) {
      std::fprintf(stderr, "drawing failed: %s\n", failed.c_str());
      return 1;
    }
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
  std::printf("%-44s %10.2f ms/page  (%d runs)\n", "One full page drawn as a PDF job", ms, kRuns);
}
