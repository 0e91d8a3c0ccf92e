// A log file on disk: reading it whole, and writing marks back into it atomically, or into a
// file beside it when the log cannot take them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "adif/adif_reader.h"
#include "adif/qsl_marking.h"

namespace torven::adif {

struct LogFile {
  std::string path;  // as given
  std::string text;  // the bytes as last read or written
  AdifLog log;       // text, read
};

struct LogLoad {
  std::optional<LogFile> file;
  std::string error;  // why the file could not be read, when file is nullopt
};

/// Reads the log at path whole and reads its records; an error names the path and the cause
/// when it cannot be read or is no regular file.
LogLoad LoadLogFile(const std::string& path);

/// The file that keeps the log as it was before a run's first write: path + ".bak".
std::string BackupPathOf(const std::string& path);

/// The file that takes the marked records the log could not take: path + ".unmarked.adi".
std::string UnmarkedPathOf(const std::string& path);

enum class WriteOutcome {
  kMarked,             // the log holds the marks
  kMarkedAfterGrowth,  // the log had grown at its end: the marks are in, the new end is kept
  kUnmarkedFile,       // the log is as it was; the marked records went to the unmarked file
  kNotWritten,         // the log is as it was, and the unmarked file could not be written
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::kMarked;
  std::string message;  // what happened and why, for the operator; empty for kMarked

  /// Whether the operator must hear of it: the marks did not reach the log. A log that grew
  /// meanwhile took them, which is what a logger that appends expects.
  bool NeedsTelling() const {
    return !message.empty() && outcome != WriteOutcome::kMarkedAfterGrowth;
  }
};

// Writes the marks of one run into one log. The first write of the run keeps the log as it was
// in BackupPathOf(path).
class LogWriter {
 public:
  /// A writer for file, which must outlive it; file follows every write made (file.log is read
  /// again: record indexes stay valid, references into the old file.log do not).
  explicit LogWriter(LogFile& file);

  /// Marks the cards of records (indexes into file.log.records) sent in the log on disk, in one
  /// atomic replacement: a temporary file in the log's folder renamed over it. A log changed on
  /// disk since it was read is written only when it grew at its end (the new end kept as it is);
  /// when it changed otherwise or cannot be written, the log stays untouched and the marked
  /// records are added to UnmarkedPathOf(path).
  WriteResult MarkSent(std::span<const std::size_t> records, const MarkSettings& settings);

 private:
  WriteResult ToUnmarkedFile(std::span<const std::size_t> records, const MarkSettings& settings,
                             const std::string& why);

  LogFile& file_;
  bool backupKept_ = false;
};

}  // namespace torven::adif
