// Figures for a large log: reading 100,000 records, building their queue and marking them all,
// in records per second, best of a few runs, from text in memory (no disk time included).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/qsl_marking.h"
#include "adif/qsl_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRecords = 100'000;
constexpr int kRuns = 5;

// A WSJT-X log of count contacts, one in ten with a name written in UTF-8.
std::string WsjtxLog(std::size_t count) {
  std::string text = "WSJT-X ADIF Export<eoh>\n";
  for (std::size_t i = 0; i < count; ++i) {
    std::string call = "K" + std::to_string(i % 10);  // a call of its own for every contact
    for (std::size_t rest = i / 10, letters = 0; letters < 3; ++letters, rest /= 26)
      call += static_cast<char>('A' + rest % 26);
    char time[8];
    std::snprintf(time, sizeof time, "%02zu%02zu%02zu", i / 3600 % 24, i / 60 % 60, i % 60);
    text += "<call:" + std::to_string(call.size()) + ">" + call +
            " <gridsquare:4>FN31 <mode:3>FT8 <rst_sent:3>-08 <rst_rcvd:3>+03 "
            "<qso_date:8>20240315 <time_on:6>" +
            std::string(time) + " <qso_date_off:8>20240315 <time_off:6>" + std::string(time) +
            " <band:3>20m <freq:9>14.075500 <station_callsign:6>DL1ABC <my_gridsquare:6>JO62QM ";
    if (i % 10 == 0) text += "<name:6>Jorgé ";
    text += "<eor>\n";
  }
  return text;
}

void Measure(const char* what, std::size_t records, const std::function<void()>& operation) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    Clock::time_point start = Clock::now();
    operation();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("%-44s %12.0f records/s  (%.1f ms for %zu)\n", what,
              static_cast<double>(records) / best, best * 1e3, records);
}

}  // namespace

int main() {
  using namespace torven::adif;
  std::string text = WsjtxLog(kRecords);
  std::printf("log of %zu records, %zu bytes\n", kRecords, text.size());
  AdifLog log;
  Measure("ReadAdif", kRecords, [&] { log = ReadAdif(text); });
  if (log.records.size() != kRecords || !log.problems.empty()) {
    std::fprintf(stderr, "the log read as %zu records and %zu problems\n", log.records.size(),
                 log.problems.size());
    return 1;
  }
  std::size_t queued = 0;
  Measure("BuildQslQueue", kRecords, [&] {
    queued = BuildQslQueue(text, log, {.all = false, .ownCall = "DL1ABC"}).contacts.size();
  });
  std::vector<std::size_t> all(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) all[i] = i;
  std::size_t markedBytes = 0;
  Measure("MarkedLogText, every record", kRecords, [&] {
    markedBytes = MarkedLogText(text, log, all, {"20241224", 'B'}).size();
  });
  std::printf("(%zu queued, %zu bytes once marked)\n", queued, markedBytes);
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0)
    std::printf("%-44s %12ld KiB\n", "Peak resident memory", usage.ru_maxrss);
  return 0;
}
