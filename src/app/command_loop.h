// The command loop over the contact form, with the print and exit questions.
#pragma once

namespace torven {

// Edits the form's fields in turn and carries out the editor's commands; never returns.
[[noreturn]] void CommandLoop();

// The print question over the open preview, and the print on yes. Returns to field 1. About a
// queued contact of the log it also takes N (pass it by) and E or the up arrow (correct it).
void ConfirmPrint();

// The exit question; ends the program with code 0 on yes, returns on no.
void ConfirmExit();

}  // namespace torven
