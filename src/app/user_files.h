// Choosing the operator file, at start-up and on F3.
#pragma once

namespace torven {

// Start-up: the operator picks or creates an operator file on the plain screen.
void ChooseUserFileAtStartUp();

// F3: picks another operator file; reload also reads the chosen file again, when there is one.
// The panels that show the operator's files and data are redrawn.
void ChangeUserFile(bool reload);

}  // namespace torven
