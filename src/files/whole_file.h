// Reading a regular file whole over POSIX calls, without waiting on a FIFO or device of its name.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <limits>
#include <string>

namespace torven {

// Reads the regular file at path whole into text and its status into info; 0, the errno of the
// failed step, or kNotRegularFile for a folder, FIFO, device or socket (refused without waiting).
// A file of more than limit bytes gives EFBIG with no more than limit + 1 of them read, its
// st_size the size found (at least limit + 1 for one that grew after it was measured).
int ReadWholeFile(const std::string& path, std::string& text, struct stat& info,
                  std::size_t limit = std::numeric_limits<std::size_t>::max());

// What ReadWholeFile's result err says: "not a regular file" for kNotRegularFile, else strerror.
std::string WholeFileErrorText(int err);

}  // namespace torven
