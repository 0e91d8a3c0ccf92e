// The .adi reader: a scan from tag to tag that reads each value by its length and never looks
// past the end of the text. The first pass checks every record and keeps only where it stands;
// a record's fields come from the same scan run again over its text.
#include "adif/adif_reader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "adif/adif_fields.h"
#include "adif/adif_syntax.h"
#include "adif/text_decoding.h"
#include "process/signals.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTypeStops = "<>";
constexpr std::string_view kApplicationPrefix = "APP_";  // application tags are left alone
constexpr int kDecimalBase = 10;
constexpr std::size_t kShownMax = 24;  // characters of a tag quoted in a problem

std::string Shown(std::string_view bytes) {
  return ShownInReport(bytes, kShownMax);
}

// The first of stops in text from offset from on, or npos. A plain loop: the library's search
// looks each byte up in stops with a call of its own, which made it most of a log's reading time.
std::size_t FindFirstOf(std::string_view text, std::string_view stops, std::size_t from) {
  for (std::size_t at = from; at < text.size(); ++at)
    for (char stop : stops)
      if (text[at] == stop) return at;
  return std::string_view::npos;
}

// Whether only blanks stand between offset at and the next tag or the end of the text: where a
// value read by its right length stops.
bool OnlyBlanksBeforeTag(std::string_view text, std::size_t at) {
  for (; at < text.size(); ++at) {
    if (kBlanks.find(text[at]) == std::string_view::npos) return text[at] == kTagOpen;
  }
  return true;
}

// Where a value of length from data ends. Some programs count the length in characters: of the
// byte and the character reading, the one that the next tag follows with only blanks between
// wins, the byte reading when both or neither do.
std::size_t ValueEnd(std::string_view text, std::size_t data, std::size_t length) {
  std::size_t byBytes = data + length;
  if (OnlyBlanksBeforeTag(text, byBytes)) return byBytes;
  std::optional<std::size_t> byCharacters = Utf8CharactersEnd(text, data, length);
  if (byCharacters.has_value() && OnlyBlanksBeforeTag(text, *byCharacters)) return *byCharacters;
  return byBytes;
}

// The length of a tag: unsigned decimal digits, or nullopt. Lengths beyond the text are capped,
// as they are reported as running past its end anyway.
std::optional<std::size_t> ParseLength(std::string_view digits, std::size_t cap) {
  if (digits.empty()) return std::nullopt;
  std::size_t length = 0;
  for (char digit : digits) {
    if (!IsAsciiDigit(digit)) return std::nullopt;
    length = std::min(cap, length * kDecimalBase + static_cast<std::size_t>(digit - '0'));
  }
  return length;
}

bool StartsIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

enum class TagKind : std::uint8_t {
  kField,
  kEndOfRecord,
  kEndOfHeader,
  kApplication,  // an application's tag without a length: carries nothing
  kNoLength,     // another tag without a length: ignored
  kUnclosed,     // a '<' whose tag no '>' closes
  kNoName,       // a tag with a length and no name
  kBadLength,    // a length that is no number
  kPastEnd,      // data running past the end of the text
};

// One tag as the scan met it.
struct Tag {
  TagKind kind = TagKind::kField;
  std::size_t open = 0;    // its '<'
  std::size_t next = 0;    // where the scan goes on
  std::string_view name;   // as written
  std::string_view whole;  // "<name:len[:type]>", for a report
  std::size_t data = 0;    // a field's data, from data to end
  std::size_t end = 0;
};

Tag Unclosed(Tag tag, std::string_view text, std::size_t stop) {
  tag.kind = TagKind::kUnclosed;
  tag.next = stop == std::string_view::npos ? text.size() : stop;
  return tag;
}

// Reads the tag whose '<' is at open and, for a field, its data.
Tag ScanTag(std::string_view text, std::size_t open) {
  Tag tag;
  tag.open = open;
  std::size_t stop = FindFirstOf(text, kTagStops, open + 1);
  if (stop == std::string_view::npos || text[stop] == kTagOpen) return Unclosed(tag, text, stop);
  tag.name = text.substr(open + 1, stop - open - 1);
  if (text[stop] == kTagClose) {
    tag.next = stop + 1;
    tag.kind = SameIgnoringAsciiCase(tag.name, kEor)                   ? TagKind::kEndOfRecord
               : SameIgnoringAsciiCase(tag.name, kEoh)                 ? TagKind::kEndOfHeader
               : StartsIgnoringAsciiCase(tag.name, kApplicationPrefix) ? TagKind::kApplication
                                                                       : TagKind::kNoLength;
    return tag;
  }
  std::size_t lengthEnd = FindFirstOf(text, kTagStops, stop + 1);
  if (lengthEnd == std::string_view::npos || text[lengthEnd] == kTagOpen)
    return Unclosed(tag, text, lengthEnd);
  std::size_t close = lengthEnd;
  if (text[lengthEnd] == kTagSeparator) close = FindFirstOf(text, kTypeStops, lengthEnd + 1);
  if (close == std::string_view::npos || text[close] == kTagOpen) return Unclosed(tag, text, close);
  tag.whole = text.substr(open, close + 1 - open);
  tag.data = close + 1;
  if (tag.name.empty()) {
    tag.kind = TagKind::kNoName;
    tag.next = close + 1;
    return tag;
  }
  std::optional<std::size_t> length =
      ParseLength(text.substr(stop + 1, lengthEnd - stop - 1), text.size());
  if (!length.has_value()) {
    tag.kind = TagKind::kBadLength;
    tag.next = tag.data;
    return tag;
  }
  // The rest of the file is this value, cut short: reading on inside it would make records of
  // its data, which the next read of a marked (longer) file would not.
  if (*length > text.size() - tag.data) {
    tag.kind = TagKind::kPastEnd;
    tag.next = text.size();
    return tag;
  }
  tag.end = ValueEnd(text, tag.data, *length);
  tag.next = tag.end;
  return tag;
}

// How many records the text may hold at most, so that the list of them is made once.
std::size_t RecordsAtMost(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find(kTagOpen); at != std::string_view::npos;
       at = text.find(kTagOpen, at + 1))
    if (SameIgnoringAsciiCase(text.substr(at, kEorTag.size()), kEorTag)) ++count;
  return count;
}

// Line numbers of offsets that mostly come in increasing order.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  std::size_t At(std::size_t offset) {
    if (offset < pos_) {
      pos_ = 0;
      line_ = 1;
    }
    line_ += static_cast<std::size_t>(
        std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                   text_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    pos_ = offset;
    return line_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text), lines_(text) {}

  AdifLog Run() {
    log_.records.reserve(RecordsAtMost(text_));
    std::size_t pos = text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < text_.size()) {
      std::size_t open = text_.find(kTagOpen, pos);
      if (open == std::string_view::npos) break;
      pos = Take(ScanTag(text_, open));
    }
    if (!names_.empty() && !damaged_)
      Report(record_.begin, "the file ends inside the record begun here; it is left out");
    FlushProblems();
    return std::move(log_);
  }

 private:
  // Takes what the tag means for the record being read; gives where scanning goes on.
  std::size_t Take(const Tag& tag) {
    switch (tag.kind) {
      case TagKind::kField:
        AddField(tag);
        break;
      case TagKind::kEndOfRecord:
        EndRecord(tag.open, tag.next);
        break;
      case TagKind::kEndOfHeader:
        EndHeader();
        break;
      case TagKind::kApplication:
        break;
      case TagKind::kNoLength:
        Report(tag.open,
               "the tag <" + Shown(UpperCaseAscii(tag.name)) + "> has no length; it is ignored");
        break;
      case TagKind::kUnclosed:
        // Between records a stray '<' is junk; inside one it may have been a field.
        if (names_.empty())
          Report(tag.open, "a '<' that opens no tag is ignored");
        else
          Damage(tag.open, "a tag is not closed by '>'");
        break;
      case TagKind::kNoName:
        Damage(tag.open, "the tag " + Shown(tag.whole) + " names no field");
        break;
      case TagKind::kBadLength:
        Damage(tag.open, "the tag " + Shown(tag.whole) + " has no valid length");
        break;
      case TagKind::kPastEnd:
        Damage(tag.open,
               "the data of " + Shown(UpperCaseAscii(tag.name)) + " runs past the end of the file");
        break;
    }
    return tag.next;
  }

  void AddField(const Tag& tag) {
    if (names_.empty()) {
      record_.begin = tag.open;
      record_.line = lines_.At(tag.open);
    }
    for (std::string_view name : names_) {
      if (SameIgnoringAsciiCase(name, tag.name)) {
        Report(tag.open,
               Shown(UpperCaseAscii(tag.name)) + " is given twice in a record; the first is kept");
        return;
      }
    }
    names_.push_back(tag.name);
  }

  void EndRecord(std::size_t open, std::size_t after) {
    if (!names_.empty() && !damaged_) {
      record_.eor = open;
      record_.end = after;
      StopCheckAtRecord(log_.records.size());
      log_.records.push_back(record_);
    }
    FlushProblems();
    StartRecord();
  }

  // What came since the last record was a header: its fields are not a record, and its free
  // text may hold anything.
  void EndHeader() {
    pending_.clear();
    StartRecord();
  }

  void StartRecord() {
    record_ = AdifRecord{};
    names_.clear();
    damaged_ = false;
  }

  void Report(std::size_t at, std::string text) {
    pending_.push_back({lines_.At(at), std::move(text)});
  }

  void Damage(std::size_t at, std::string text) {
    Report(at, std::move(text) + "; its record is left out");
    damaged_ = true;
  }

  void FlushProblems() {
    for (AdifProblem& problem : pending_) log_.problems.push_back(std::move(problem));
    pending_.clear();
  }

  std::string_view text_;
  LineCounter lines_;
  AdifLog log_;
  AdifRecord record_;
  std::vector<std::string_view> names_;  // of the record being read, to find one given twice
  bool damaged_ = false;
  std::vector<AdifProblem> pending_;  // problems since the last record, dropped by a header
};

// The tags from record.begin to its <EOR>, where a field may stand.
std::size_t TagsIn(std::string_view text, const AdifRecord& record) {
  std::size_t stop = std::min(record.eor, text.size());
  if (record.begin >= stop) return 0;
  return static_cast<std::size_t>(
      std::count(text.begin() + static_cast<std::ptrdiff_t>(record.begin),
                 text.begin() + static_cast<std::ptrdiff_t>(stop), kTagOpen));
}

// Calls take with each field tag of record in file order, a name given twice included, until it
// gives false.
template <typename Take>
void ForEachField(std::string_view text, const AdifRecord& record, const Take& take) {
  std::size_t stop = std::min(record.eor, text.size());
  for (std::size_t pos = record.begin; pos < stop;) {
    std::size_t open = text.find(kTagOpen, pos);
    if (open == std::string_view::npos || open >= stop) return;
    Tag tag = ScanTag(text, open);
    if (tag.kind == TagKind::kField && !take(tag)) return;
    pos = tag.next;
  }
}

}  // namespace

const AdifField* AdifFields::Find(std::string_view name) const {
  for (const AdifField& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

std::string_view AdifFields::Value(std::string_view name) const {
  const AdifField* field = Find(name);
  return field == nullptr ? std::string_view() : std::string_view(field->value);
}

void StopCheckAtRecord(std::size_t index) {
  constexpr std::size_t kRecordsBetweenLooks = 4096;
  if (index % kRecordsBetweenLooks == 0) HaltIfStopRequested();
}

AdifLog ReadAdif(std::string_view text) {
  return Reader(text).Run();
}

AdifFields ReadFields(std::string_view text, const AdifRecord& record) {
  AdifFields read;
  // A field for every tag, at most, so that the list is made once.
  read.fields.reserve(TagsIn(text, record));
  ForEachField(text, record, [&](const Tag& tag) {
    std::string name = UpperCaseAscii(tag.name);
    if (read.Find(name) == nullptr)
      read.fields.push_back({std::move(name),
                             DecodeValue(text.substr(tag.data, tag.end - tag.data)), tag.open,
                             tag.data, tag.end});
    return true;
  });
  return read;
}

std::optional<std::string> ReadField(std::string_view text, const AdifRecord& record,
                                     std::string_view name) {
  std::optional<std::string> value;
  ForEachField(text, record, [&](const Tag& tag) {
    if (!SameIgnoringAsciiCase(tag.name, name)) return true;
    value = DecodeValue(text.substr(tag.data, tag.end - tag.data));
    return false;
  });
  return value;
}

}  // namespace torven::adif
