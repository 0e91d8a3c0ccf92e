// Figures for a large log (about 50 MB): the bytes a whole run holds at its peak per byte of
// log, and the speed of reading it, building its queue and marking it, from a real file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/log_file.h"
#include "adif/qsl_marking.h"
#include "adif/qsl_queue.h"

namespace {

constexpr std::size_t kLogBytes = 50u << 20;
constexpr std::size_t kNamedEvery = 10;  // one contact in so many carries a UTF-8 name
constexpr std::size_t kCallDigits = 10;
constexpr std::size_t kCallLetters = 3;
constexpr std::size_t kLetters = 26;
constexpr std::size_t kSecondsPerMinute = 60, kSecondsPerHour = 3600, kHoursPerDay = 24;

// Every byte the program holds on the heap now and at most since the last reset, as malloc
// counts it, so that allocator rounding counts too.
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void NoteAllocated(void* block) {
  std::size_t now = heldBytes += malloc_usable_size(block);
  std::size_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  NoteAllocated(block);
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  heldBytes -= malloc_usable_size(block);
  std::free(block);
}

// A WSJT-X log of at least bytes, one record a line, a call of its own for every contact.
std::string WsjtxLog(std::size_t bytes) {
  std::string text = "WSJT-X ADIF Export<eoh>\n";
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    std::string call = "K" + std::to_string(i % kCallDigits);
    for (std::size_t rest = i / kCallDigits, letters = 0; letters < kCallLetters;
         ++letters, rest /= kLetters)
      call += static_cast<char>('A' + rest % kLetters);
    char time[sizeof "HHMMSS"];
    std::snprintf(time, sizeof time, "%02zu%02zu%02zu", i / kSecondsPerHour % kHoursPerDay,
                  i / kSecondsPerMinute % kSecondsPerMinute, i % kSecondsPerMinute);
    text += "<call:" + std::to_string(call.size()) + ">" + call +
            " <gridsquare:4>FN31 <mode:3>FT8 <rst_sent:3>-08 <rst_rcvd:3>+03 "
            "<qso_date:8>20240315 <time_on:6>" +
            std::string(time) + " <qso_date_off:8>20240315 <time_off:6>" + std::string(time) +
            " <band:3>20m <freq:9>14.075500 <station_callsign:6>DL1ABC <my_gridsquare:6>JO62QM ";
    if (i % kNamedEvery == 0) text += "<name:5>Jorgé ";
    text += "<eor>\n";
  }
  return text;
}

// The log on disk, written once for every benchmark into a folder of its own, removed at exit.
struct LogOnDisk {
  std::filesystem::path folder;
  std::string path;
  std::size_t bytes = 0;

  LogOnDisk() {
    std::string pattern = (std::filesystem::temp_directory_path() / "adif_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    path = (folder / "wsjtx_log.adi").string();
    std::string text = WsjtxLog(kLogBytes);
    bytes = text.size();
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) std::abort();
  }
  ~LogOnDisk() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const LogOnDisk& Log() {
  static const LogOnDisk log;
  return log;
}

torven::adif::LogFile Loaded(benchmark::State& state) {
  torven::adif::LogLoad load = torven::adif::LoadLogFile(Log().path);
  if (!load.file) state.SkipWithError(load.error.c_str());
  return load.file ? std::move(*load.file) : torven::adif::LogFile{};
}

const torven::adif::QueueOptions kQueueOptions{.all = false, .ownCall = "DL1ABC", .filter = {}};

// A run as the batch makes it: the log read from disk and checked, and its queue built, all
// held at once; the figure is the most held beside what was held before, per byte of log.
void BM_WholeRunPeakPerLogByte(benchmark::State& state) {
  double perByte = 0;
  const LogOnDisk& log = Log();  // written before the count starts
  for (auto _ : state) {
    std::size_t before = heldBytes.load();
    peakBytes = before;
    torven::adif::LogFile file = Loaded(state);
    torven::adif::QslQueue queue = torven::adif::BuildQslQueue(file.text, file.log, kQueueOptions);
    benchmark::DoNotOptimize(queue.contacts.data());
    perByte = static_cast<double>(peakBytes.load() - before) / static_cast<double>(log.bytes);
  }
  state.counters["log_MB"] = static_cast<double>(log.bytes) / (1u << 20);
  state.counters["peak_bytes_per_log_byte"] = perByte;
}
BENCHMARK(BM_WholeRunPeakPerLogByte)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadLogFile(benchmark::State& state) {
  std::size_t records = 0;
  for (auto _ : state) records = Loaded(state).log.records.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Log().bytes));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LoadLogFile)->Unit(benchmark::kMillisecond);

void BM_ReadAdif(benchmark::State& state) {
  torven::adif::LogFile file = Loaded(state);
  for (auto _ : state) benchmark::DoNotOptimize(torven::adif::ReadAdif(file.text).records.data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.text.size()));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(file.log.records.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadAdif)->Unit(benchmark::kMillisecond);

void BM_BuildQslQueue(benchmark::State& state) {
  torven::adif::LogFile file = Loaded(state);
  std::size_t queued = 0;
  for (auto _ : state)
    queued = torven::adif::BuildQslQueue(file.text, file.log, kQueueOptions).contacts.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.text.size()));
  state.counters["queued"] = static_cast<double>(queued);
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(file.log.records.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildQslQueue)->Unit(benchmark::kMillisecond);

void BM_MarkedLogTextEveryRecord(benchmark::State& state) {
  torven::adif::LogFile file = Loaded(state);
  std::vector<std::size_t> all(file.log.records.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        torven::adif::MarkedLogText(file.text, file.log, all, {"20241224", 'B'}).data());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.text.size()));
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(all.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MarkedLogTextEveryRecord)->Unit(benchmark::kMillisecond);

}  // namespace

// Every allocation of the program goes through the counter.
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}

BENCHMARK_MAIN();
