// Choosing the operator file: the list of ".USR" files of the current folder and the " USER FILE "
// window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/user_profile.h"

namespace torven {

// Rebuilds users.List from the current folder: the base names of at most 20 ".USR" files whose
// names fit the DOS 8.3 form, sorted by name. A folder that cannot be read ends the program.
void ScanUserFiles(UserFiles& users);

// Lets the operator pick a listed operator file or "NEW FILE..." (straight to EditUserData when
// the list is empty) and leaves the profile, both file names, UserFileSaved and UserFileChoice set
// for it. ESC keeps the window open at start-up; after F3 (atStartUp false) it closes the window
// and keeps everything as it was. Redraws no panel of the main screen.
void ChooseUserFile(UserFiles& users, std::uint8_t outputKind, bool atStartUp);

// Start-up: removes the temporary files of saves that were killed, lists the folder's operator
// files and lets the operator pick or create one.
void ChooseUserFileAtStartUp(UserFiles& users, std::uint8_t outputKind);

// Why base cannot name an operator file of the current folder (no DOS base name, or no
// base.USR there), one line for the user; "" when it can.
std::string NamedUserFileProblem(std::string_view base);

// Start-up with an operator file named on the command line: removes the temporary files of saves
// that were killed and takes base.USR (checked by NamedUserFileProblem) without the menu, which
// offers it first after F3.
void TakeUserFileAtStartUp(UserFiles& users, std::string_view base, std::uint8_t outputKind);

// F3: lists the folder's operator files again and lets the operator pick another; reload also
// reads the chosen file again, when it exists (data typed for a file not saved stays in use).
void ChangeUserFile(UserFiles& users, std::uint8_t outputKind, bool reload);

}  // namespace torven
