// Writing to and closing POSIX file descriptors for the printer ports, with errno results.
#pragma once

#include <cstdint>
#include <span>

namespace torven {

// Writes all bytes to fd, resuming after partial writes and signals; 0 or the errno of the
// failed write (EIO when a write takes nothing).
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Closes fd; 0 or close's errno.
int CloseChecked(int fd);

// Closes an owned descriptor and marks it closed (-1) even when close fails; EBADF when it is
// closed already, else 0 or close's errno.
int CloseAndClear(int& fd);

}  // namespace torven
