// The program's entry: the command line, the real devices, and the way out.
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/options.h"
#include "app/sheet_binding.h"
#include "app/startup.h"
#include "app/version.h"
#include "platform/console.h"
#include "platform/curses_terminal.h"
#include "platform/devices.h"
#include "platform/halt.h"
#include "platform/port_binding.h"
#include "platform/real_clock.h"
#include "sheets/sheet_geometry.h"

namespace {

constexpr int kBadCommandLine = 2;

int Run(const torven::Options& options, const std::optional<torven::SheetLayout>& sheets) {
  using namespace torven;
  std::array<std::unique_ptr<PrinterPort>, kPrinterPorts> ports;
  Devices devices;
  for (int i = 0; i < kPrinterPorts; ++i) {
    if (options.ports[i].empty()) continue;
    ports[i] = MakeBoundPort(options.ports[i], options, sheets);
    devices.ports[i] = ports[i].get();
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
  if (!halt.message.empty())
    std::fprintf(halt.toStderr ? stderr : stdout, "%s\n", halt.message.c_str());
  return halt.code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<torven::Options> options = torven::ParseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "torven: %s\n%s", error.c_str(), torven::UsageText().c_str());
    return kBadCommandLine;
  }
  if (options->help) {
    std::fputs(torven::UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::printf("TORVEN ver %s\n", torven::kVersion);
    return 0;
  }
  if (options->sheet == "list") {
    std::fputs(torven::SheetListText().c_str(), stdout);
    return 0;
  }
  std::optional<torven::SheetLayout> sheets = torven::SheetLayoutFor(*options, error);
  if (!error.empty()) {
    std::fprintf(stderr, "torven: %s\n", error.c_str());
    return kBadCommandLine;
  }
  return Run(*options, sheets);
}
