// The batch print of a ".QSL" file: its records read back whole before the first label, then
// each one's initialisation and label sent with the printer check and the progress line.
#include "batch/file_batch.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_console.h"
#include "files/whole_file.h"
#include "labels/label_layout.h"
#include "labels/port_output.h"
#include "process/halt.h"
#include "process/signals.h"
#include "process/voice.h"
#include "records/qsl_controls.h"
#include "records/qsl_records.h"

namespace torven {

namespace {

struct RunOutcome {
  std::size_t done = 0;
  int status = kAllDone;
};

// Sends the records in turn until the end, a stop or the operator at the printer prompt.
RunOutcome PrintRecords(const QslRecords& split, const OutputTarget& output, PrinterPort& port,
                        Progress& progress) {
  RunOutcome outcome;
  for (const QslRecord& record : split.records) {
    if (StopRequested()) break;
    if (!WaitForPrinter(port, output.PrinterDevice.str())) {
      outcome.status = kStopped;
      break;
    }
    PortOutput(&port, output.BiosPort).Send(record.init, record.label);
    ++outcome.done;
    progress.Show(outcome.done, split.records.size(), CallOfLabel(record.label));
  }
  return outcome;
}

}  // namespace

int RunPrintFile(const Options& options, const PortBindings& ports) {
  const std::string& path = options.log.printFile;
  std::string text;
  struct stat info {};
  if (int err = ReadWholeFile(path, text, info); err != 0) {
    Say(path + ": " + WholeFileErrorText(err));
    return kBadSetting;
  }
  QslRecords split = SplitQslRecords(text);
  if (!split.error.empty()) {
    Say(path + " " + split.error);
    return kBadSetting;
  }
  if (!options.log.raw) {
    if (std::optional<ForeignControl> foreign = FirstForeignControl(split, text)) {
      Say(path + ": label " + std::to_string(foreign->record) + " holds " + foreign->code +
          " at byte " + std::to_string(foreign->byte) +
          ", a printer control that TORVEN does not write; nothing is printed (--raw sends every "
          "code)");
      return kBadSetting;
    }
  }
  std::optional<OutputTarget> output = OutputOf(options.log, ports);
  if (!output) return kBadSetting;
  if (split.lastCutShort) Say(path + ": its last label is cut short; it is printed as it is");

  Progress progress;
  RunOutcome outcome;
  try {
    outcome = PrintRecords(split, *output, *ports.Port(output->BiosPort), progress);
  } catch (const ProgramHalt&) {
    progress.EndLine();
    throw;
  }
  progress.EndLine();
  std::fprintf(stderr, "%zu of %zu labels printed\n", outcome.done, split.records.size());
  HaltIfStopRequested();
  return outcome.status;
}

}  // namespace torven
