// The ".QSL" label file: made sure to exist before labels are written to it.
#pragma once

#include <string_view>

namespace torven {

/// Creates the file empty if no file of that name exists; an existing file is left as it is
/// (apart from a Ctrl+Z tail, which every append cuts). A failing file operation ends the program.
void EnsureQslFile(std::string_view qslFileName);

}  // namespace torven
