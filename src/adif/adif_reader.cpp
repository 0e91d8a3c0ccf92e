// The .adi reader: a scan from tag to tag that reads each value by its length and never looks
// past the end of the text.
#include "adif/adif_reader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "adif/adif_fields.h"
#include "adif/text_decoding.h"
#include "platform/ascii_text.h"

namespace torven::adif {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kTagOpen = '<';
constexpr char kTagClose = '>';
constexpr char kTagSeparator = ':';
constexpr std::string_view kTagStops = ":<>";
constexpr std::string_view kTypeStops = "<>";
constexpr std::string_view kApplicationPrefix = "APP_";  // application tags are left alone
constexpr int kDecimalBase = 10;
constexpr std::size_t kShownMax = 24;  // characters of a tag quoted in a problem

std::string Shown(std::string_view bytes) {
  return ShownInReport(bytes, kShownMax);
}

// Whether a value ending at offset end is followed by what may follow a value: the next tag,
// white space or the end of the text.
bool EndsCleanly(std::string_view text, std::size_t end) {
  if (end >= text.size()) return true;
  char next = text[end];
  return next == kTagOpen || next == ' ' || next == '\t' || next == '\r' || next == '\n';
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
    std::size_t pos = text_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < text_.size()) {
      std::size_t open = text_.find(kTagOpen, pos);
      if (open == std::string_view::npos) break;
      pos = ReadTag(open);
    }
    if (!record_.fields.empty() && !damaged_)
      Report(record_.begin, "the file ends inside the record begun here; it is left out");
    FlushProblems();
    return std::move(log_);
  }

 private:
  // Reads the tag whose '<' is at open and what belongs to it; gives where scanning goes on.
  std::size_t ReadTag(std::size_t open) {
    std::size_t stop = text_.find_first_of(kTagStops, open + 1);
    if (stop == std::string_view::npos || text_[stop] == kTagOpen) return Unclosed(open, stop);
    std::string name = UpperCaseAscii(text_.substr(open + 1, stop - open - 1));
    if (text_[stop] == kTagClose) {
      TagWithoutLength(open, stop + 1, name);
      return stop + 1;
    }
    std::size_t lengthEnd = text_.find_first_of(kTagStops, stop + 1);
    if (lengthEnd == std::string_view::npos || text_[lengthEnd] == kTagOpen)
      return Unclosed(open, lengthEnd);
    std::size_t close = lengthEnd;
    if (text_[lengthEnd] == kTagSeparator) close = text_.find_first_of(kTypeStops, lengthEnd + 1);
    if (close == std::string_view::npos || text_[close] == kTagOpen) return Unclosed(open, close);
    std::string_view tag = text_.substr(open, close + 1 - open);
    if (name.empty()) {
      Damage(open, "the tag " + Shown(tag) + " names no field");
      return close + 1;
    }
    std::size_t data = close + 1;
    std::optional<std::size_t> length =
        ParseLength(text_.substr(stop + 1, lengthEnd - stop - 1), text_.size());
    if (!length.has_value()) {
      Damage(open, "the tag " + Shown(tag) + " has no valid length");
      return data;
    }
    // The rest of the file is this value, cut short: reading on inside it would make records
    // of its data, which the next read of a marked (longer) file would not.
    if (*length > text_.size() - data) {
      Damage(open, "the data of " + Shown(name) + " runs past the end of the file");
      return text_.size();
    }
    std::size_t end = data + *length;
    // Some programs count the length in characters: a value cut inside a character, or
    // followed by more data, is read again that way.
    if (!EndsCleanly(text_, end)) {
      std::optional<std::size_t> byCharacters = Utf8CharactersEnd(text_, data, *length);
      if (byCharacters.has_value() && EndsCleanly(text_, *byCharacters)) end = *byCharacters;
    }
    AddField(std::move(name), open, data, end);
    return end;
  }

  // A tag without a length: the end of a record or a header, or a tag that carries nothing.
  void TagWithoutLength(std::size_t open, std::size_t after, const std::string& name) {
    if (name == kEor) return EndRecord(open, after);
    if (name == kEoh) return EndHeader();
    if (!name.starts_with(kApplicationPrefix))
      Report(open, "the tag <" + Shown(name) + "> has no length; it is ignored");
  }

  // Between records a stray '<' is junk; inside one it may have been a field.
  std::size_t Unclosed(std::size_t open, std::size_t stop) {
    if (record_.fields.empty())
      Report(open, "a '<' that opens no tag is ignored");
    else
      Damage(open, "a tag is not closed by '>'");
    return stop == std::string_view::npos ? text_.size() : stop;
  }

  void AddField(std::string name, std::size_t tag, std::size_t data, std::size_t end) {
    if (record_.fields.empty()) {
      record_.begin = tag;
      record_.line = lines_.At(tag);
    }
    if (record_.Find(name) != nullptr) {
      Report(tag, Shown(name) + " is given twice in a record; the first is kept");
      return;
    }
    record_.fields.push_back(
        {std::move(name), DecodeValue(text_.substr(data, end - data)), tag, data, end});
  }

  void EndRecord(std::size_t open, std::size_t after) {
    if (!record_.fields.empty() && !damaged_) {
      record_.eor = open;
      record_.end = after;
      log_.records.push_back(std::move(record_));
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
  bool damaged_ = false;
  std::vector<AdifProblem> pending_;  // problems since the last record, dropped by a header
};

}  // namespace

const AdifField* AdifRecord::Find(std::string_view name) const {
  for (const AdifField& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

std::string_view AdifRecord::Value(std::string_view name) const {
  const AdifField* field = Find(name);
  return field == nullptr ? std::string_view() : std::string_view(field->value);
}

AdifLog ReadAdif(std::string_view text) {
  return Reader(text).Run();
}

}  // namespace torven::adif
