// Start-up: the state's defaults, the printer check, the main screen, then the command loop.
#pragma once

namespace torven {

// Runs the program from its defaults; returns only by ProgramHalt.
[[noreturn]] void RunProgram();

// The start-up steps up to and including the main screen; with a log, its report and the first
// queued contact in the form.
void StartUp();

}  // namespace torven
