// The folder the program works in: the operator and label files are opened by bare names there.
#pragma once

#include <string>

namespace torven {

// Makes folder the current one; on failure leaves the current folder and gives the reason, such
// as "not a folder", else an empty string.
std::string ChangeWorkFolder(const std::string& folder);

}  // namespace torven
