// The program's entry: the command line, the real devices, and the way out.
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/log_queue.h"
#include "app/options.h"
#include "app/queue_batch.h"
#include "app/startup.h"
#include "app/version.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/devices.h"
#include "platform/halt.h"
#include "platform/port_binding.h"
#include "platform/real_clock.h"
#include "platform/work_folder.h"

namespace {

constexpr int kBadCommandLine = 2;

// Prints what ended the program where it belongs and gives its exit code.
int Ended(const torven::ProgramHalt& halt) {
  if (!halt.message.empty())
    std::fprintf(halt.toStderr ? stderr : stdout, "%s\n", halt.message.c_str());
  return halt.code;
}

// The log's queue printed in one command, without the screen.
int RunBatch(const torven::Options& options, const torven::Devices& devices) {
  using namespace torven;
  ProgramHalt halt;
  try {
    halt.code = RunPrintQueue(options, devices.ports);
  } catch (const ProgramHalt& ended) {
    halt = ended;
  } catch (const std::bad_alloc&) {
    halt = ProgramHalt{kHeapOverflow, "Runtime error 203 at RunPrintQueue: heap overflow", true};
  }
  InstallDevices(Devices{});
  return Ended(halt);
}

int Run(const torven::Options& options) {
  using namespace torven;
  std::array<std::unique_ptr<PrinterPort>, kPrinterPorts> ports;
  Devices devices;
  for (int i = 0; i < kPrinterPorts; ++i) {
    if (options.ports[i].empty()) continue;
    ports[i] = MakePrinterPort(options.ports[i]);
    devices.ports[i] = ports[i].get();
  }
  if (options.log.printQueue) return RunBatch(options, devices);
  // A log that cannot be read is reported before the screen starts.
  if (!options.log.adifPath.empty()) {
    if (std::string error = OpenLog(options.log); !error.empty()) {
      std::fprintf(stderr, "torven: %s\n", error.c_str());
      return kBadCommandLine;
    }
  }
  RealClock clock;
  ProgramHalt halt;
  try {
    // The terminal is restored when this scope is left, before anything is printed below.
    CursesTerminal terminal;
    devices.terminal = &terminal;
    devices.speaker = &terminal;
    devices.clock = &clock;
    InstallDevices(devices);
    InitConsole();
    RunProgram();
  } catch (const ProgramHalt& ended) {
    halt = ended;
  } catch (const std::bad_alloc&) {
    halt = ProgramHalt{kHeapOverflow, "Runtime error 203 at RunProgram: heap overflow", true};
  }
  InstallDevices(Devices{});
  return Ended(halt);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<torven::Options> options = torven::ParseOptions(argc, argv, error);
  if (!options) {
    // The whole usage would scroll the reason off a small terminal.
    std::fprintf(stderr, "torven: %s\nTry 'torven --help' for the options.\n", error.c_str());
    return kBadCommandLine;
  }
  // Before anything opens a file, so that every name on the command line is taken from there too.
  if (!options->folder.empty()) {
    if (std::string why = torven::ChangeWorkFolder(options->folder); !why.empty()) {
      std::fprintf(stderr, "torven: -C %s: %s\n", options->folder.c_str(), why.c_str());
      return kBadCommandLine;
    }
  }
  if (options->help) {
    std::fputs(torven::UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("TORVEN ver %s\n", torven::kVersion);
    return 0;
  }
  return Run(*options);
}
