// Figures for the hot paths of one label: drawing text, opening and closing pop-ups over the
// whole screen, and laying a label out; and the peak memory of it all. Each is run on the test
// front end, so no terminal time is included; the figures are per operation, averaged over many.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "labels/label_layout.h"
#include "platform/console.h"
#include "platform/video_bios.h"
#include "screen/popup.h"
#include "support/fake_devices.h"

namespace {

using Clock = std::chrono::steady_clock;

void Measure(const char* what, int runs, const std::function<void()>& operation) {
  operation();  // warm up
  Clock::time_point start = Clock::now();
  for (int i = 0; i < runs; ++i) operation();
  double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / runs;
  std::printf("%-44s %10.0f ns/op  (%d runs)\n", what, ns, runs);
}

}  // namespace

int main() {
  using namespace torven;
  testing::FakeDevices devices;
  ResetVideo();
  InitConsole();

  std::string screenful(80 * 24, 'x');
  Measure("WriteText, one screen of text", 2000, [&] {
    SetWindow(1, 1, 80, 25);
    WriteText(screenful);
  });
  Measure("OpenPopup + ClosePopup, whole screen", 20000, [] {
    OpenPopup(1, 1, 80, 25, " BENCH ", 14, 13);
    ClosePopup();
  });
  Measure("Five nested pop-ups opened and closed", 5000, [] {
    for (int i = 0; i < 5; ++i) OpenPopup(1 + i, 1 + i, 80 - i, 25 - i, " BENCH ", 14, 13);
    for (int i = 0; i < 5; ++i) ClosePopup();
  });
  LabelContent content{"DL2XYZ", "12-03-26", "1200",   "14",  "SSB",
                       "59",     "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  std::size_t bytes = 0;
  Measure("WriteLabel, size E", 200000, [&] { bytes += WriteLabel(content, {4, 8}).size(); });
  Measure("WriteLabel, size F with 20 rows", 200000, [&] {
    bytes += WriteLabel(content, {5, 20}).size();
  });
  std::printf("(%zu label bytes made)\n", bytes);
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    std::printf("%-44s %10ld KiB\n", "Peak resident memory", usage.ru_maxrss);
  return 0;
}
