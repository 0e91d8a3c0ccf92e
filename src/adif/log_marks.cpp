// The marks of a run: the journal first, the log rewritten now and then and at the end.
#include "adif/log_marks.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <set>

#include "adif/adif_fields.h"
#include "adif/journal_registry.h"
#include "adif/log_lock.h"
#include "adif/qsl_marking.h"
#include "escp/escp_codes.h"
#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/label_landing.h"
#include "process/signals.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

using std::chrono::milliseconds;

// After a stop signal the program ends within a second: a rewrite expected to take longer is
// left to the next run, which finds the marks in the journal.
constexpr milliseconds kStopWriteMax{400};
constexpr std::size_t kStopWriteBytes = 32u << 20;  // a log's size that is written that fast
// Every label a file takes begins with the printer's reset, so one after a torn label's start is
// another run's label appended since.
constexpr char kRecordStart[] = {escp::kEsc, escp::kReset, '\0'};

bool IsSent(std::string_view text, const AdifRecord& record) {
  return UpperCaseAscii(TrimmedAscii(ReadFields(text, record).Value(kQslSent))) == kSentYes;
}

// The records of the contacts named by keys: those whose card is not yet sent, and the keys of
// which the log holds any record at all.
struct Found {
  std::map<std::string, std::vector<std::size_t>> unsent;
  std::set<std::string> any;
};

Found FindContacts(const LogFile& file, const std::set<std::string>& keys) {
  Found found;
  if (keys.empty()) return found;
  for (std::size_t index = 0; index < file.log.records.size(); ++index) {
    StopCheckAtRecord(index);
    const AdifRecord& record = file.log.records[index];
    std::string key = SameContactKey(file.text, record);
    if (key.empty() || !keys.contains(key)) continue;
    found.any.insert(key);
    if (!IsSent(file.text, record)) found.unsent[key].push_back(index);
  }
  return found;
}

// The earlier run's marks and doubts set against the log: which records they mark, which marks
// the log has lost, and which doubtful cards are still to be sent.
EarlierRun EarlierFrom(const LogFile& file, const JournalLeft& left, const std::string& journal,
                       std::vector<JournalMark>& lost) {
  EarlierRun earlier;
  earlier.journal = journal;
  std::set<std::string> keys;
  for (const JournalMark& mark : left.marks) keys.insert(mark.contact.key);
  for (const JournalContact& contact : left.inDoubt) keys.insert(contact.key);
  for (const JournalLanding& landed : left.landed) keys.insert(landed.contact.key);
  Found found = FindContacts(file, keys);
  std::set<std::string> done;
  for (const JournalMark& mark : left.marks) {
    if (!done.insert(mark.contact.key).second) continue;
    auto records = found.unsent.find(mark.contact.key);
    if (records != found.unsent.end()) {
      earlier.applied.insert(earlier.applied.end(), records->second.begin(), records->second.end());
      ++earlier.marksApplied;
    } else if (!found.any.contains(mark.contact.key)) {
      lost.push_back(mark);
      ++earlier.marksApplied;
    }
  }
  // A label in doubt that was going into a file is looked for there: found whole, it went out,
  // with every contact it confirms; else it is printed again.
  std::vector<LabelLanding> whole, notWhole;
  for (const JournalLanding& landed : left.landed) {
    const std::string& key = landed.contact.key;
    bool doubted = std::any_of(left.inDoubt.begin(), left.inDoubt.end(),
                               [&](const JournalContact& contact) { return contact.key == key; });
    if (!doubted || !found.unsent.contains(key) || done.contains(key)) continue;
    if (std::find(whole.begin(), whole.end(), landed.landing) != whole.end()) continue;
    (LandedWhole(landed.landing) ? whole : notWhole).push_back(landed.landing);
  }
  std::set<std::string> looked;
  for (const JournalLanding& landed : left.landed) {
    const std::string& key = landed.contact.key;
    bool isWhole = std::find(whole.begin(), whole.end(), landed.landing) != whole.end();
    bool isCut = std::find(notWhole.begin(), notWhole.end(), landed.landing) != notWhole.end();
    auto records = found.unsent.find(key);
    if ((!isWhole && !isCut) || records == found.unsent.end() || done.contains(key) ||
        !looked.insert(key).second)
      continue;
    if (isWhole) {
      earlier.applied.insert(earlier.applied.end(), records->second.begin(), records->second.end());
      earlier.foundWhole.push_back(landed);
    } else {
      earlier.cutShort.push_back(landed);
    }
  }
  for (const JournalContact& contact : left.inDoubt)
    if (found.unsent.contains(contact.key) && !done.contains(contact.key) &&
        !looked.contains(contact.key))
      earlier.mayHavePrinted.push_back(contact);
  return earlier;
}

std::string Shown(const JournalContact& contact) {
  std::string line = contact.call;
  for (const std::string* value : {&contact.date, &contact.time, &contact.band, &contact.mode})
    if (!value->empty()) line += "  " + *value;
  return line;
}

// What the operator is told of a file a label was cut short in; "" when nothing of it was there.
std::string CutBackText(const LabelLanding& landing, const LandingCutResult& cut) {
  const std::string left = landing.path +
                           " keeps the start of a label cut short by an earlier "
                           "run's end, left as it is: ";
  switch (cut.what) {
    case LandingCut::kCut:
      return landing.path + " cut back to " + std::to_string(landing.offset) +
             " bytes: a label cut short by an earlier run's end";
    case LandingCut::kGrown:
      return left + "more was written after it";
    case LandingCut::kBusy:
      return left + "the file is in use";
    case LandingCut::kFailed:
      return left + LogErrorText(cut.error);
    case LandingCut::kNotThere:
    case LandingCut::kElsewhere:
    case LandingCut::kOpenHere:
      break;
  }
  return "";
}

// Where marks are that wait in a journal whose sync failed with err: safe from a kill, not from
// the machine going down.
std::string UnsyncedJournal(const std::string& journal, int err) {
  return "in " + journal + ", which could not be synced to disk (" + LogErrorText(err) +
         "): they go into the log at the next run unless the machine goes down before it";
}

}  // namespace

std::vector<std::string> EarlierRun::Report() const {
  std::vector<std::string> lines;
  if (marksApplied > 0)
    lines.push_back("cards printed by an earlier run and marked now from its journal " + journal +
                    ": " + std::to_string(marksApplied));
  for (const JournalContact& contact : mayHavePrinted)
    lines.push_back("may have printed: " + Shown(contact) +
                    " (its label was going out when an earlier run ended: check the printer)");
  for (const JournalLanding& landed : foundWhole)
    lines.push_back(
        "printed whole into " + landed.landing.path +
        " as an earlier run ended, so marked and not printed again: " + Shown(landed.contact));
  for (const JournalLanding& landed : cutShort)
    lines.push_back("not printed whole into " + landed.landing.path +
                    " as an earlier run ended, so still queued: " + Shown(landed.contact));
  for (const auto& [landing, cut] : cutBack)
    if (std::string line = CutBackText(landing, cut); !line.empty()) lines.push_back(line);
  return lines;
}

std::optional<EarlierRun> PeekEarlierRun(const LogFile& file, const std::string& journalPath,
                                         std::string& error) {
  std::optional<JournalLeft> left = PeekJournal(journalPath, error);
  if (!left) return std::nullopt;
  std::vector<JournalMark> lost;
  return EarlierFrom(file, *left, journalPath, lost);
}

std::string LogInUse(const LogFile& file) {
  if (std::string inUse = LogFileInUse(file); !inUse.empty()) return inUse;
  std::string journal = EarlierJournalOf(file.path);
  pid_t holder = JournalHolder(journal);
  return holder == 0 ? "" : InUseText(holder, journal);
}

std::unique_ptr<LogMarks> LogMarks::Begin(LogFile& file, char via, std::string& error,
                                          SteadyTime now) {
  // The backup lies beside the file itself, as the rewrite makes it; the unmarked file beside
  // the name given.
  std::string target = LogTargetOf(file.path);
  for (const std::string& own : {BackupPathOf(target), UnmarkedPathOf(file.path)}) {
    if (int err = OwnFileProblem(own); err != 0) {
      error = OwnFileProblemText(own, err);
      return nullptr;
    }
  }
  // The file's lock before the journal's, so that a run on another name of the same log is
  // refused before anything is made beside that name.
  std::unique_ptr<IdentityLocks> locks = LockLogFile(file, error);
  if (!locks) return nullptr;
  // The journal beside the name, else one a run on another name of the same file left.
  std::optional<LogJournal> journal = LogJournal::Open(EarlierJournalOf(file.path), error);
  if (!journal) {
    error = "the marks cannot be kept: " + error + " (--no-mark prints without marking)";
    return nullptr;
  }
  // What a run killed before its rename left: no process will rename it now.
  RemoveStaleTemporariesBeside(target);
  RemoveStaleTemporariesBeside(BackupPathOf(target));
  std::unique_ptr<LogMarks> marks(
      new LogMarks(file, via, std::move(*journal), std::move(locks), std::move(now)));
  ForgetGoneJournals();
  // Noted before anything is printed, so that a kill at the first label leaves a journal that a
  // run through a hard link made afterwards finds.
  if (struct stat info{}; stat(file.path.c_str(), &info) == 0) marks->Register(info);
  marks->ApplyEarlier();
  return marks;
}

LogMarks::LogMarks(LogFile& file, char via, LogJournal journal,
                   std::unique_ptr<IdentityLocks> locks, SteadyTime now)
    : file_(file),
      via_(via),
      journal_(std::move(journal)),
      locks_(std::move(locks)),
      writer_(file),
      pace_(std::move(now)) {
  writer_.LockEachReplacement(*locks_);
  // The new file is the log now: its other names, made later, must find the journal too.
  writer_.NoteEachReplacement([this](int fd) {
    if (struct stat info{}; fstat(fd, &info) == 0) Register(info);
  });
  WatchLandings([this](const LabelLanding& landing) {
    // The label's first landing is its own; any later append is no part of it.
    if (printing_.empty()) return;
    static_cast<void>(journal_.Landed(printing_, landing));  // without it, the label stays in doubt
    printing_.clear();
  });
}

LogMarks::~LogMarks() {
  WatchLandings({});
}

void LogMarks::Register(const struct stat& info) {
  // A register that cannot be written does not stop the run: the journal beside the name still
  // holds every mark for the runs on that name.
  if (int err = RegisterJournal(info, file_.path, journal_.Path());
      err != 0 && registryProblem_.empty())
    registryProblem_ = RegistryProblemText(err);
}

std::string LogMarks::RegistryProblem() {
  if (registryTold_) return "";
  registryTold_ = !registryProblem_.empty();
  return registryProblem_;
}

void LogMarks::ApplyEarlier() {
  const JournalLeft& left = journal_.Left();
  if (left.Empty()) return;
  std::vector<JournalMark> lost;
  earlier_ = EarlierFrom(file_, left, journal_.Path(), lost);
  std::map<std::string, MarkSettings> settings;
  for (const JournalMark& mark : left.marks) settings.try_emplace(mark.contact.key, mark.settings);
  // Marked in the journal too, so that a log that cannot be written now keeps them for later.
  const MarkSettings today{AdifDateUtc(std::time(nullptr)), via_};
  for (const JournalLanding& landed : earlier_.foundWhole) {
    settings.try_emplace(landed.contact.key, today);
    static_cast<void>(journal_.Marked(landed.contact, today));  // the file still holds the label
  }
  // The torn part goes before the label is printed again after it.
  for (const JournalLanding& landed : earlier_.cutShort)
    if (std::none_of(earlier_.cutBack.begin(), earlier_.cutBack.end(),
                     [&](const auto& cut) { return cut.first == landed.landing; }))
      earlier_.cutBack.emplace_back(landed.landing, CutBackLanding(landed.landing, kRecordStart));
  for (std::size_t record : earlier_.applied)
    writer_.Add(record, settings.at(SameContactKey(file_.text, file_.log.records[record])));
  for (const JournalMark& mark : lost) writer_.AddLost(mark);
  StopsDeferred untilWritten;
  if (writer_.Pending()) earlierWrite_ = writer_.Write(Fallback::kWhenUnwritable, false);
  // Once the log (or the unmarked file) holds them, the notes of the earlier run have done
  // their work; they stay while the log is still waited for.
  if (!writer_.Pending()) static_cast<void>(journal_.ForgetLeft());
}

JournalContact LogMarks::ContactOf(std::size_t record) const {
  const AdifRecord& rec = file_.log.records[record];
  AdifFields r = ReadFields(file_.text, rec);
  return JournalContact{SameContactKey(file_.text, rec), std::string(r.Value(kCall)),
                        std::string(r.Value(kQsoDate)),  std::string(r.Value(kTimeOn)),
                        std::string(r.Value(kBand)),     std::string(r.Value(kMode))};
}

void LogMarks::Printing(std::span<const QueuedContact> contacts) {
  printing_.clear();
  for (const QueuedContact& contact : contacts) printing_.push_back(ContactOf(contact.record));
}

bool LogMarks::Starting(std::span<const QueuedContact> contacts, std::string& why) {
  std::vector<JournalContact> started;
  for (const QueuedContact& contact : contacts) started.push_back(ContactOf(contact.record));
  if (int err = journal_.Started(started); err != 0) {
    why = journal_.Path() + " cannot note the next card: " + LogErrorText(err);
    return false;
  }
  return true;
}

MarkResult LogMarks::Mark(const QueuedContact& contact) {
  // The label is out: its mark must not be cut short.
  StopsDeferred untilMarked;
  printing_.clear();
  MarkSettings settings{AdifDateUtc(std::time(nullptr)), via_};
  writer_.Add(contact.record, settings);
  for (std::size_t twin : contact.twins) writer_.Add(twin, settings);
  marked_.push_back(contact.record);
  marked_.insert(marked_.end(), contact.twins.begin(), contact.twins.end());
  int err = journal_.Marked(ContactOf(contact.record), settings);
  MarkResult result;
  if (err != 0 || pace_.Due()) {
    result.write = writer_.Write(err != 0 ? Fallback::kAlways : Fallback::kNone, false);
    pace_.Rewritten(writer_.LastWriteTime());
  }
  result.kept = err == 0 || !writer_.Pending();
  if (!result.kept) lostMark_ = true;
  return result;
}

MarkResult LogMarks::Finish(bool stopping) {
  if (finished_) return {};
  finished_ = true;
  StopsDeferred untilWritten;
  MarkResult result;
  journalSync_ = journal_.Sync();
  bool slow = writer_.LastWriteTime() > std::chrono::steady_clock::duration::zero()
                  ? writer_.LastWriteTime() > kStopWriteMax
                  : file_.text.size() > kStopWriteBytes;
  if (writer_.Pending() && stopping && slow)
    result.write = {WriteOutcome::kDeferred,
                    file_.path + " was not written, as the program was stopped"};
  else if (writer_.Pending())
    result.write = writer_.Write(Fallback::kWhenUnwritable, stopping);
  if (!writer_.Pending()) {
    journalSync_ = 0;  // the journal is done with: the marks are in the log or beside it
    int err = journal_.Remove();
    if (err != 0 && err != ENOENT)
      result.write.message += (result.write.message.empty() ? "" : "; ") + journal_.Path() +
                              " cannot be removed: " + LogErrorText(err);
    else
      ForgetGoneJournals();  // this run's notes, and those of the killed runs it finished
    return result;
  }
  // A card printed whose mark nothing could keep stays in doubt for the next run; a note of the
  // end that fails leaves the last card in doubt, which is safe.
  if (!lostMark_) static_cast<void>(journal_.Ended());
  result.kept = false;
  result.write.outcome = WriteOutcome::kDeferred;
  if (journalSync_ != 0)
    result.write.message += (result.write.message.empty() ? "" : "; ") + journal_.Path() +
                            " cannot be synced to disk: " + LogErrorText(journalSync_);
  return result;
}

MarksPlace LogMarks::Place() const {
  MarksPlace place;
  place.journal = journal_.Path();
  place.unmarked = UnmarkedPathOf(file_.path);
  std::set<std::size_t> records(marked_.begin(), marked_.end());
  for (std::size_t record : records) {
    switch (writer_.PlaceOf(record)) {
      case LogWriter::Place::kLog:
        ++place.inLog;
        break;
      case LogWriter::Place::kUnmarkedFile:
        ++place.inUnmarked;
        break;
      case LogWriter::Place::kPending:
        place.inJournal = true;
        break;
      case LogWriter::Place::kNone:
        break;
    }
  }
  place.journalSync = journalSync_;
  return place;
}

std::string MarksPlace::ClosingNote() const {
  // The journal holds every mark of the run, those already written elsewhere too.
  if (inJournal && journalSync != 0)
    return "; their marks are " + UnsyncedJournal(journal, journalSync);
  if (inJournal)
    return "; their marks are kept in " + journal + " and go into the log at the next run";
  if (inUnmarked == 0) return ", marked sent in the log";
  if (inLog == 0) return "; their marks are in " + unmarked + ", not in the log";
  return "; the marks of " + std::to_string(inLog) + " of their records are in the log, of " +
         std::to_string(inUnmarked) + " in " + unmarked;
}

std::string MarksPlace::WaitingNote() const {
  if (journalSync != 0) return "the marks are " + UnsyncedJournal(journal, journalSync);
  return "the marks are kept in " + journal + ", and the next run on the log writes them into it";
}

}  // namespace torven::adif
