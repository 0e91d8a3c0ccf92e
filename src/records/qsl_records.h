// The labels kept in a ".QSL" file read back: its text split into records of a printer
// initialisation and a label.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

// One label of a ".QSL" file, as views into the file's text.
struct QslRecord {
  std::string_view init;   // ESC @ and the ESC/P control bytes after it, without its line end
  std::string_view label;  // the label text, its line ends included
};

// The records of a ".QSL" file's text, or why it holds none.
struct QslRecords {
  std::vector<QslRecord> records;
  bool lastCutShort = false;  // the last record ends before its label's last line end
  std::string error;          // "" for a ".QSL" file; else what follows its name in a message
};

/// Splits text as read from a ".QSL" file into its records. A record starts at a line that
/// starts with ESC @; its run of control bytes and the line end after it (the file's, not the
/// label's) come first, then the label up to the next record. A Ctrl+Z among the last 128 bytes
/// ends the text, as it ends it for every append. An empty text, one that does not start with
/// ESC @ and a record whose initialisation is followed by anything but CR LF give an error; a
/// last record cut short is kept as far as it goes, with lastCutShort set.
QslRecords SplitQslRecords(std::string_view text);

}  // namespace torven
