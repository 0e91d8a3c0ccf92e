// The one-command print of the log's queue (--print-queue): no screen; every queued contact's
// label with the operator file, size and target of the command line, each card marked sent in the
// log as soon as its label is out.
#pragma once

#include "batch/command_options.h"
#include "binding/port_bindings.h"

namespace torven {

/// Prints (or with --dry-run lists) the queue of options.log on the ports bound in ports; returns
/// the exit status: 0 all done, 1 stopped at the printer prompt, 2 a bad operator file or target.
/// Ctrl+C, SIGTERM and SIGHUP between labels or at the prompt end it after the summary, with
/// ProgramHalt 128 + the signal; during a label they end it at once, the label whole or not at all
/// in a file. A failed file or device operation ends with its run-time error as the program does.
int RunPrintQueue(const Options& options, PortBindings& ports);

}  // namespace torven
