// Appending one whole record to a file that other runs may append to at the same time: under the
// whole-file lock, at the end found then, and cut back to that end when it fails.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

#include "files/fd_write.h"

namespace torven {

// The DOS end-of-file mark, and how far back from the end a ".QSL" append looks for it.
inline constexpr char kEndOfFileMark = '\x1A';
inline constexpr off_t kEndOfFileMarkWindow = 128;

// Whether the first end-of-file mark among the file's last kEndOfFileMarkWindow bytes cuts it
// before the append, as DOS text files are appended to.
enum class EndOfFileMark { kKept, kCut };

// Where an append put its bytes: what takes them back again.
struct AppendPlace {
  off_t found = 0;      // the file's length found under the lock
  off_t cutAt = -1;     // where the end-of-file mark cut the file, or -1
  std::string cutTail;  // the bytes the cut removed, from cutAt to found
  off_t end = 0;        // the file's length after the append
};

/// Appends bytes to the regular file fd (opened with O_APPEND for writing, and reading for kCut)
/// holding the whole-file lock from finding its end to the fsync; 0 with place filled in, or an
/// errno value with the file put back as it was found under the lock. A stop request while
/// waiting for the lock or writing ends the program with the file put back. The lock is released
/// before it returns, the descriptor left open.
int AppendWhole(int fd, std::span<const std::uint8_t> bytes, EndOfFileMark mark, AppendPlace& place,
                std::chrono::milliseconds stallLimit = kStallLimit);

/// Takes back the append that place describes on fd, under the lock, when nothing was appended
/// after it; best effort, on the way to the report of a failure that came after the append.
void TakeBackAppend(int fd, const AppendPlace& place);

}  // namespace torven
