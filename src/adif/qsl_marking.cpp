// The edits that mark a record's card sent, and their application to the text around them.
#include "adif/qsl_marking.h"

#include <algorithm>
#include <array>
#include <vector>

#include "adif/adif_syntax.h"
#include "text/ascii_text.h"
#include "text/line_end.h"

namespace torven::adif {

namespace {

constexpr std::string_view kDateFormat = "%Y%m%d";
constexpr std::size_t kDateBuffer = 16;
constexpr char kLf = '\n';

// Replaces length bytes at offset with text.
struct Edit {
  std::size_t offset;
  std::size_t length;
  std::string text;
};

// The field with a new value: its tag as written (name, type) with the new length.
std::string RewrittenField(std::string_view text, const AdifField& field, std::string_view value) {
  std::string_view tag = text.substr(field.tag, field.data - field.tag);  // "<name:len[:type]>"
  std::size_t nameEnd = tag.find(kTagSeparator);
  std::size_t typeStart = tag.find(kTagSeparator, nameEnd + 1);
  std::string rewritten(tag.substr(0, nameEnd + 1));
  rewritten += std::to_string(value.size());
  if (typeStart != std::string_view::npos)
    rewritten += tag.substr(typeStart, tag.size() - 1 - typeStart);
  rewritten += kTagClose;
  rewritten += value;
  return rewritten;
}

// A new field written as the record writes its names: in lower case when its first one is.
std::string NewField(std::string_view text, const AdifRecord& record, std::string_view name,
                     std::string_view value) {
  std::string written(name);
  if (record.begin + 1 < text.size() && IsAsciiLower(text[record.begin + 1]))
    std::transform(written.begin(), written.end(), written.begin(), LowerCaseChar);
  return FieldText(written, value);
}

// Where the record's last field ends.
std::size_t LastFieldEnd(const AdifFields& fields) {
  std::size_t lastEnd = 0;
  for (const AdifField& field : fields.fields) lastEnd = std::max(lastEnd, field.end);
  return lastEnd;
}

// What the record puts between its fields, judged by what stands between its last field, which
// ends at lastEnd, and its <EOR>.
std::string SeparatorOf(std::string_view text, const AdifRecord& record, std::size_t lastEnd) {
  std::string_view gap = text.substr(lastEnd, record.eor - lastEnd);
  if (gap.find(kCrLf) != std::string_view::npos) return std::string(kCrLf);
  if (gap.find(kLf) != std::string_view::npos) return std::string(1, kLf);
  if (!gap.empty() && (gap.front() == ' ' || gap.front() == '\t'))
    return std::string(1, gap.front());
  return "";
}

std::vector<Edit> MarkEdits(std::string_view text, const AdifRecord& record,
                            const MarkSettings& settings) {
  std::string via(1, settings.via);
  AdifFields fields = ReadFields(text, record);
  const AdifField* oldVia = fields.Find(kQslSentVia);
  bool keepVia = oldVia != nullptr && oldVia->value.find_first_not_of(' ') != std::string::npos;
  struct Mark {
    std::string_view name;
    std::string value;
    bool keep;
  };
  std::array<Mark, 3> marks = {{{kQslSent, std::string(kSentYes), false},
                                {kQslSentDate, settings.date, false},
                                {kQslSentVia, via, keepVia}}};
  std::vector<Edit> edits;
  std::size_t lastEnd = LastFieldEnd(fields);
  std::string separator = SeparatorOf(text, record, lastEnd);
  std::string added;
  for (const Mark& mark : marks) {
    if (mark.keep) continue;
    if (const AdifField* field = fields.Find(mark.name); field != nullptr)
      edits.push_back(
          {field->tag, field->end - field->tag, RewrittenField(text, *field, mark.value)});
    else
      added += separator + NewField(text, record, mark.name, mark.value);
  }
  if (!added.empty()) edits.push_back({lastEnd, 0, added});
  return edits;
}

// The text from begin to end with the edits (all within it) made.
std::string Apply(std::string_view text, std::size_t begin, std::size_t end,
                  std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
  std::string out;
  out.reserve(end - begin);
  std::size_t at = begin;
  for (const Edit& edit : edits) {
    out += text.substr(at, edit.offset - at);
    out += edit.text;
    at = edit.offset + edit.length;
  }
  out += text.substr(at, end - at);
  return out;
}

}  // namespace

std::string AdifDateUtc(std::time_t when) {
  std::tm parts{};
  std::array<char, kDateBuffer> buffer{};
  if (gmtime_r(&when, &parts) == nullptr) return "";
  std::size_t size = std::strftime(buffer.data(), buffer.size(), kDateFormat.data(), &parts);
  return std::string(buffer.data(), size);
}

std::string MarkedRecordText(std::string_view text, const AdifRecord& record,
                             const MarkSettings& settings) {
  return Apply(text, record.begin, record.end, MarkEdits(text, record, settings));
}

std::string MarkedLogText(std::string_view text, const AdifLog& log,
                          std::span<const std::size_t> records, const MarkSettings& settings) {
  std::vector<Edit> edits;
  std::vector<bool> done(log.records.size(), false);
  for (std::size_t index : records) {
    if (index >= log.records.size() || done[index]) continue;
    done[index] = true;
    std::vector<Edit> more = MarkEdits(text, log.records[index], settings);
    edits.insert(edits.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  }
  return Apply(text, 0, text.size(), std::move(edits));
}

}  // namespace torven::adif
