// The journals' register as identity notes: "JOURNAL\nLOG\n" under the log file's device and
// inode, both absolute paths.
//
// Why a durable register and not a journal named after the file's identity: the journal must
// survive a reboot beside the log for the older versions and the runs on that name, and inode
// numbers mean nothing once the file is gone; the register only points a run on another name to
// it. Why the log's name is kept and looked at: an inode freed and given to another file must not
// lead that file's run to this journal, and after a rewrite through a hard link the journal lies
// beside a name that is no longer the same file, while the name the rewrite used is.
#include "adif/journal_registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "adif/log_file.h"
#include "adif/log_journal.h"
#include "files/identity_notes.h"

namespace torven::adif {

namespace {

constexpr const char* kKind = "journals";
constexpr char kLineEnd = '\n';

struct Entry {
  std::string journal, log;
};

std::optional<Entry> EntryOf(const std::string& text) {
  std::size_t first = text.find(kLineEnd);
  if (first == std::string::npos || first == 0) return std::nullopt;
  std::size_t second = text.find(kLineEnd, first + 1);
  if (second == std::string::npos || second != text.size() - 1 || second == first + 1)
    return std::nullopt;
  return Entry{text.substr(0, first), text.substr(first + 1, second - first - 1)};
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

bool SameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the journal is there as a file (the journal's own open refuses it when it is no journal
// of the program's own).
bool JournalThere(const std::string& journal) {
  struct stat info {};
  return lstat(journal.c_str(), &info) == 0;
}

// The entry of the file of log whose journal is there and whose log name is still that file.
std::optional<Entry> LiveEntryOf(const struct stat& log) {
  std::optional<std::string> text = ReadIdentityNote(kKind, log);
  if (!text) return std::nullopt;
  std::optional<Entry> entry = EntryOf(*text);
  struct stat named {};
  if (!entry || stat(entry->log.c_str(), &named) != 0 || !SameFile(named, log) ||
      !JournalThere(entry->journal))
    return std::nullopt;
  return entry;
}

}  // namespace

std::string EarlierJournalOf(const std::string& logPath) {
  std::string beside = JournalPathOf(logPath);
  struct stat info {};
  // One beside the name, of any version, is this name's; anything there but nothing is left to
  // the journal's open to refuse.
  if (lstat(beside.c_str(), &info) == 0 || errno != ENOENT) return beside;
  struct stat log {};
  if (stat(logPath.c_str(), &log) != 0) return beside;
  std::optional<Entry> entry = LiveEntryOf(log);
  return entry ? entry->journal : beside;
}

int RegisterJournal(const struct stat& log, const std::string& logName,
                    const std::string& journal) {
  Entry entry{Absolute(journal), Absolute(logName)};
  // A name with a line end cannot be noted; its runs still find the journal beside the name.
  if (entry.journal.find(kLineEnd) != std::string::npos ||
      entry.log.find(kLineEnd) != std::string::npos)
    return EINVAL;
  // An entry for the same journal through a name that still is the file stays: it may be the name
  // the journal lies beside, which outlives this run's name.
  if (std::optional<Entry> live = LiveEntryOf(log); live && live->journal == entry.journal)
    return 0;
  return WriteIdentityNote(kKind, log, entry.journal + kLineEnd + entry.log + kLineEnd);
}

void ForgetGoneJournals() {
  RemoveIdentityNotesWhere(kKind, [](const std::string& text) {
    std::optional<Entry> entry = EntryOf(text);
    return !entry || !JournalThere(entry->journal);
  });
}

std::string RegistryProblemText(int err) {
  std::string folder;
  static_cast<void>(IdentityNoteFolder(kKind, folder));  // names the folder it refuses, too
  std::string where = folder.empty() ? "" : " in " + folder;
  return "the journal of this log cannot be noted" + where + ": " + LogErrorText(err) +
         "; a run through another name of the log will not find it";
}

}  // namespace torven::adif
