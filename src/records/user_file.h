// The ".USR" operator file: reading it, and the " USER DATA " dialog that names, types and saves
// it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/user_profile.h"

namespace torven {

// Replaces all four fields of users.Profile with the lines of the file users.UserFileName: each
// cut at its field's maximum, a missing line an empty field, a file saved in UTF-8 taken to code
// page 437 (EditorFieldsInCp437). A file that cannot be read ends the program with a run-time
// error.
void LoadUserFile(UserFiles& users);

// Runs the " USER DATA " dialog: asks for a file name (again until it is a valid DOS name), loads
// that file when it exists, else takes new data and saves it on Y or Enter. Sets the profile, both
// file names and UserFileSaved; with outputKind kToFile the ".QSL" file exists afterwards. A failed
// file operation ends the program with a run-time error, leaving an existing file as it was.
void EditUserData(UserFiles& users, std::uint8_t outputKind);

}  // namespace torven
