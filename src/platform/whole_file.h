// Reading a regular file whole over POSIX calls, without waiting on a FIFO or device of its name.
#pragma once

#include <sys/stat.h>

#include <string>

namespace torven {

// Reads the regular file at path whole into text and its status into info; 0, the errno of the
// failed step, or kNotRegularFile for a folder, FIFO, device or socket (refused without waiting).
int ReadWholeFile(const std::string& path, std::string& text, struct stat& info);

// What ReadWholeFile's result err says: "not a regular file" for kNotRegularFile, else strerror.
std::string WholeFileErrorText(int err);

}  // namespace torven
