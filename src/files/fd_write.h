// Opening, reading, writing to and closing POSIX file descriptors for the printer ports and the
// files, with errno results, every wait bounded.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torven {

// How long a write may go without taking a byte before its printer counts as not ready: a
// printer that prints takes bytes far sooner.
inline constexpr std::chrono::milliseconds kStallLimit{30'000};

// What a port reports for a target in the folder that is not a regular file, and the whole-file
// reader for any file that is not one.
inline constexpr int kNotRegularFile = ENOTSUP;
// The words kNotRegularFile is reported with.
inline constexpr std::string_view kNotRegularFileText = "not a regular file";
// What the checks of the program's own files report for one with another name (a hard link):
// writing it, or reading what it holds, would reach a file that is not the program's alone.
inline constexpr int kOtherName = EMLINK;
// The words kOtherName is reported with, as the reason after a file's name.
inline constexpr std::string_view kOtherNameText =
    "it has another name (a hard link): TORVEN writes only files of its own there; move it away";

// Opens path with flags without waiting (a FIFO without a reader fails with ENXIO at once) and
// then makes the descriptor blocking; 0 or the errno.
int OpenWithoutWaiting(const std::string& path, int flags, int& fd, int mode = 0);

// Writes all bytes to fd, resuming after partial writes; 0, the errno of the failed write (EIO
// when a write takes nothing), or ETIMEDOUT when no byte went out for stallLimit. A stop request
// (SIGTERM, SIGHUP, SIGINT) ends the program from inside the wait.
int WriteAll(int fd, std::span<const std::uint8_t> bytes,
             std::chrono::milliseconds stallLimit = kStallLimit);

// Reads up to count bytes of fd at offset into into, fewer only at the end of the file; 0 or an
// errno value.
int ReadAllAt(int fd, std::string& into, std::size_t count, off_t offset);

// Reads everything of fd from offset to its end into into; 0 or an errno value.
int ReadRestAt(int fd, off_t offset, std::string& into);

// Closes fd; 0 or close's errno.
int CloseChecked(int fd);

// Closes an owned descriptor and marks it closed (-1) even when close fails; EBADF when it is
// closed already, else 0 or close's errno.
int CloseAndClear(int& fd);

// The text a port's errno is reported with: strerror, but plain words for what the folder's
// own targets refuse (links and files that are not regular).
std::string PortErrorText(int err);

}  // namespace torven
