// The one-command print of a ".QSL" file (--print-file): no screen; every label kept in the file
// sent to the printer port as it would have gone out when it was made.
#pragma once

#include "batch/command_options.h"
#include "binding/port_bindings.h"

namespace torven {

/// Prints the labels of options.log.printFile on the port of --to among ports, each after the
/// printer check; returns the exit status: 0 all printed, 1 stopped at the printer prompt, 2 a
/// file that is missing, empty or no .QSL file, one with a printer control that TORVEN does not
/// write (unless --raw), or a port not bound; nothing is sent then. Ctrl+C, SIGTERM and SIGHUP
/// between labels or at the prompt end it after the summary with ProgramHalt 128 + the signal.
/// A failed device operation ends with its run-time error as the program does.
int RunPrintFile(const Options& options, const PortBindings& ports);

}  // namespace torven
