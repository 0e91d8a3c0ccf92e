// Start-up: the state's defaults, the printer check, the main screen, then the command loop.
#pragma once

namespace torven {

// Runs the program from its defaults; returns only by ProgramHalt.
[[noreturn]] void RunProgram();

// The start-up steps up to and including the main screen.
void StartUp();

}  // namespace torven
