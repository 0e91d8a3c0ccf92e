// A log file on disk: reading it whole, the files beside it, and the file that takes the marked
// records the log cannot take.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "adif/adif_reader.h"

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
/// when it cannot be read, is no regular file or is no ADI log (NotAdiReason).
LogLoad LoadLogFile(const std::string& path);

/// The file the log's path stands for (a link resolved), so that a log reached through a link
/// stays a link and its own files lie beside the file itself; path when it cannot be resolved.
std::string LogTargetOf(const std::string& path);

/// The file that keeps the log as it was before a run's first write: path + ".bak".
std::string BackupPathOf(const std::string& path);

/// The file that takes the marked records the log could not take: path + ".unmarked.adi".
std::string UnmarkedPathOf(const std::string& path);

enum class WriteOutcome {
  kMarked,             // the log holds the marks
  kMarkedAfterGrowth,  // the log had grown at its end: the marks are in, the new end is kept
  kUnmarkedFile,       // the log is as it was; the marked records went to the unmarked file
  kDeferred,           // the log is as it was and the marks wait in the journal for a later write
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

/// Adds records (each a whole marked record) to UnmarkedPathOf(file.path), made with its header
/// when new, in file's line ends; the file is never reached through a link and must be regular.
/// 0 or an errno value, the file as it was.
int AppendToUnmarkedFile(const LogFile& file, const std::vector<std::string>& records);

/// The words an errno value of the log's files is reported with.
std::string LogErrorText(int err);

}  // namespace torven::adif
