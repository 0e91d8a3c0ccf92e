// The program's entry: the command line, the real devices, and the way out.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "app/log_queue.h"
#include "app/options.h"
#include "app/run_fullest.h"
#include "app/startup.h"
#include "app/state.h"
#include "app/version.h"
#include "batch/file_batch.h"
#include "batch/queue_batch.h"
#include "binding/port_bindings.h"
#include "binding/sheet_binding.h"
#include "console/console.h"
#include "devices/devices.h"
#include "files/work_folder.h"
#include "labelproducts/named_sheet.h"
#include "labelproducts/product_catalogue.h"
#include "printers/cups_connection.h"
#include "printers/port_binding.h"
#include "printers/port_check.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/real_clock.h"
#include "process/signals.h"
#include "process/standard_descriptors.h"
#include "process/voice.h"
#include "records/user_file_choice.h"
#include "terminal/terminfo_terminal.h"

namespace {

// How run ended: its exit code, the halt it threw, or run-time error 203 when memory ran out.
template <typename Run>
torven::ProgramHalt Guarded(std::string_view where, Run run) {
  using namespace torven;
  try {
    return ProgramHalt{run(), "", false, {}};
  } catch (const ProgramHalt& ended) {
    return ended;
  } catch (const std::bad_alloc&) {
    return RunErrorHalt(kHeapOverflow, where, kHeapOverflowText);
  }
}

// Prints what ended the program where it belongs and gives its exit code, once the sheet ports
// have sent what they hold: a page kept back is told before the farewell, and a batch that leaves
// one behind has not printed every label.
int Ended(torven::ProgramHalt halt, torven::PortBindings& ports, bool batch) {
  torven::InstallDevices(torven::Devices{});
  // A stop ends the program within a second, also while a hung server holds the last page back.
  if (torven::IsStopExit(halt.code)) torven::LimitCupsWaitsAfterStop();
  if (std::string kept = ports.FinishSheets(); !kept.empty()) {
    std::fputs(kept.c_str(), stderr);
    if (batch && halt.code == torven::kExitSuccess) halt.code = torven::kExitFailure;
  }
  if (!halt.message.empty())
    std::fprintf(halt.toStderr ? stderr : stdout, "%s\n", halt.message.c_str());
  if (!halt.reason.empty()) {
    std::fflush(stdout);  // the reason follows the farewell on a shared terminal
    std::fprintf(stderr, "%s\n", halt.reason.c_str());
  }
  return halt.code;
}

// The log's queue or a .QSL file printed in one command, without the screen.
torven::ProgramHalt RunBatch(const torven::Options& options, torven::PortBindings& ports) {
  using namespace torven;
  const bool qslFile = !options.log.printFile.empty();
  // A stop ends the batch at once; a broken pipe or a full file is an error of the write.
  return Guarded(qslFile ? "RunPrintFile" : "RunPrintQueue", [&] {
    SignalHandlersWithoutTerminal signals;
    return qslFile ? RunPrintFile(options, ports) : RunPrintQueue(options, ports);
  });
}

int Run(const torven::Options& options, const std::optional<torven::SheetLayout>& sheets) {
  using namespace torven;
  PortBindings ports(options.binding, sheets, FullestOfRun(options));
  // A held file of an earlier run that cannot be taken is told before anything is printed.
  if (std::string problems = ports.SheetProblems(); !problems.empty()) {
    std::fputs(problems.c_str(), stderr);
    return kExitRefused;
  }
  if (options.log.printQueue || !options.log.printFile.empty())
    return Ended(RunBatch(options, ports), ports, true);
  // An operator file named on the command line is there before the screen starts.
  if (options.log.userGiven) {
    if (std::string why = NamedUserFileProblem(options.log.user); !why.empty()) {
      Say("--user " + options.log.user + ": " + why);
      return kExitRefused;
    }
    State.UserAtStart = options.log.user;
  }
  // The screen takes its keys from a terminal; a batch needs none. Asked before the log's journal
  // is made, which the refusal would leave behind.
  if (isatty(STDIN_FILENO) != 1) {
    Say("the program needs a terminal on standard input; --print-queue and --print-file work "
        "without one");
    return kExitRefused;
  }
  const BindingOptions& binding = options.binding;
  State.PortsNamed = binding.portGiven[0] || binding.portGiven[1] || !binding.sheet.empty();
  // A log that cannot be read is reported before the screen starts.
  if (!options.log.adifPath.empty()) {
    if (std::string error = OpenLog(options.log); !error.empty()) {
      Say(error);
      return kExitRefused;
    }
  }
  State.Label.Spacing = options.lineSpacing;
  State.Ports = &ports;
  Devices devices;
  RealClock clock;
  ProgramHalt halt = Guarded("RunProgram", [&]() -> int {
    // The terminal is restored when this scope is left, before anything is printed below.
    TerminfoTerminal terminal;
    devices.terminal = &terminal;
    devices.speaker = &terminal;
    devices.clock = &clock;
    InstallDevices(devices);
    InitConsole();
    RunProgram();
  });
  // The terminal is given back: the log is written now, and what went wrong is said on stderr.
  if (std::string note = FinishLog(IsStopExit(halt.code)); !note.empty()) Say(note);
  return Ended(halt, ports, false);
}

}  // namespace

int main(int argc, char** argv) {
  // A descriptor 0, 1 or 2 left closed by the caller would be taken by the first file opened,
  // and the prompt would read from it or a message be written into it.
  if (!torven::StandardDescriptorsOpen()) return torven::kExitRefused;
  std::string error;
  std::optional<torven::Options> options = torven::ParseOptions(argc, argv, error);
  if (!options) {
    // The whole usage would scroll the reason off a small terminal.
    torven::Say(error);
    std::fputs("Try 'torven --help' for the options.\n", stderr);
    return torven::kExitRefused;
  }
  // Before anything opens a file, so that every name on the command line is taken from there too.
  if (!options->folder.empty()) {
    if (std::string why = torven::ChangeWorkFolder(options->folder); !why.empty()) {
      torven::Say("-C " + options->folder + ": " + why);
      return torven::kExitRefused;
    }
  }
  if (options->help) {
    std::fputs(torven::UsageText().c_str(), stdout);
    return torven::kExitSuccess;
  }
  if (options->version) {
    std::printf("%s\n", torven::VersionLine().c_str());
    return torven::kExitSuccess;
  }
  if (std::optional<std::string_view> filter = torven::SheetListFilter(options->binding.sheet)) {
    std::string problems;
    std::fputs(torven::SheetListWithProducts(*filter, torven::TemplateFolders(), problems).c_str(),
               stdout);
    std::fputs(problems.c_str(), stderr);
    return torven::kExitSuccess;
  }
  // A binding that can never print is refused now, not after the operator has chosen a file.
  const std::array<std::string, torven::kPrinterPorts>& targets = options->binding.ports;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (std::optional<std::string> problem = torven::PortTargetProblem(targets[i])) {
      torven::Say(std::string(torven::kPrinterDeviceNames[i]) + " cannot print on " + targets[i] +
                  ": " + *problem);
      return torven::kExitRefused;
    }
  }
  std::optional<torven::SheetLayout> sheets = torven::SheetLayoutFor(options->binding, error);
  if (!error.empty()) {
    torven::Say(error);
    return torven::kExitRefused;
  }
  return Run(*options, sheets);
}
