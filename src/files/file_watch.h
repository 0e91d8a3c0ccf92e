// Waiting, without polling, for other processes to write to or close one file (inotify), as the
// log's rewrite does for a writer that still appends to the log it replaced.
#pragma once

#include <chrono>
#include <string>

namespace torven {

class FileWatch {
 public:
  // What Wait saw happen to the file.
  static constexpr unsigned kWritten = 1;  // bytes written to it
  static constexpr unsigned kClosed = 2;   // a descriptor that wrote to it closed

  /// Watches the file that path names now; it stays on that file when a rename replaces it.
  /// Without inotify, Ok() is false and Wait sleeps and reports both events.
  explicit FileWatch(const std::string& path);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  /// Whether the file is watched.
  bool Ok() const { return watch_ >= 0; }
  /// Waits up to wait for the next events; what happened (0 when nothing did, or a signal came).
  unsigned Wait(std::chrono::milliseconds wait);
  /// How many descriptors opened since the watch began (or since Recount) are still open, as the
  /// opens and closes seen tell: a close of one opened before never counts below 0, so that it
  /// cannot hide a later open. Up to date as of the last Wait.
  int OpenSinceWatched() const { return open_; }
  /// Counts from 0 again: from now on, beside a look elsewhere at who holds the file now.
  void Recount() { open_ = 0; }

 private:
  int fd_ = -1;
  int watch_ = -1;
  int open_ = 0;
};

}  // namespace torven
