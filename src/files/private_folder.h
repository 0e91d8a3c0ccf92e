// Folders of the user's own that the program keeps its notes in: made when missing, and refused
// when they are links, another user's, or open to others' writes, who could plant notes there.
#pragma once

#include <string>

namespace torven {

/// Makes folder (mode 0700) when missing, and its missing parents when makeParents says so; 0 when
/// it is a folder of this user that no one else may write to (and not a link), EPERM when it is
/// not, or an errno value.
int OwnPrivateFolder(const std::string& folder, bool makeParents = false);

}  // namespace torven
