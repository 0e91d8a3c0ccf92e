// Replacing a file whole in one rename, through a hidden temporary beside it that neither a
// failure nor a stop leaves behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace torven {

/// The permission bits a new file gets: 0666 narrowed by the umask.
mode_t NewFileMode();

/// Writes bytes, synced, into a new temporary ".NAME.XXXXXX" in the folder of path, with the
/// permission bits of mode; 0 with temporary naming it, or an errno value with nothing left. A
/// stop that cuts the write short removes it too, on the program's way out.
int WriteTemporaryBeside(const std::string& path, std::string_view bytes, mode_t mode,
                         std::string& temporary);

/// Replaces the file at path by bytes in one rename; 0, or an errno value with path untouched.
int ReplaceWhole(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace torven
