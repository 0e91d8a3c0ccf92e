// The marks that give a file away as another format than ADI: byte-order marks, the XML
// declaration of ADX, a first line of separated columns, and no tag of ADIF anywhere.
#include "adif/log_format.h"

#include <array>

#include "adif/adif_fields.h"
#include "adif/adif_syntax.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

// Sorts a file's bytes by a chain of tests in which the first match decides: byte-order marks,
// then blank content, then an XML start, then a search for one ADIF tag, and last the separators
// in the first line. The order carries meaning, since later tests assume the earlier ones found
// nothing.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// UTF-32 first: its little-endian mark begins with UTF-16's.
constexpr std::string_view kUtf32LittleMark{"\xFF\xFE\x00\x00", 4};
// The explicit length is needed because a view built from the bare literal ends at the first NUL.
// This one would be empty, and every file starts with an empty mark.
constexpr std::string_view kUtf32BigMark{"\x00\x00\xFE\xFF", 4};
constexpr std::string_view kUtf16LittleMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigMark = "\xFE\xFF";
// The character after "<adx" is part of the match, so a longer name that merely begins with adx
// does not count.
constexpr std::array<std::string_view, 3> kXmlStarts = {"<?xml", "<adx>", "<adx "};  // any case
constexpr std::string_view kCsvSeparators = ",;\t";
constexpr char kLineEnd = '\n';

constexpr std::string_view kUtf16 = "a UTF-16 file: export the log as ADI in UTF-8";
constexpr std::string_view kUtf32 = "a UTF-32 file: export the log as ADI in UTF-8";
constexpr std::string_view kAdx = "an ADX file: export the log as ADI";
constexpr std::string_view kCsv = "a CSV file: export the log as ADI";
constexpr std::string_view kNoTag = "no ADI log: it holds no ADIF field";

bool StartsIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  // substr shortens itself to the text, so a text shorter than the prefix simply does not match.
  return SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Whether the '<' at open starts a tag of ADIF: <NAME:LEN...>, <EOH> or <EOR>.
bool IsAdifTag(std::string_view text, std::size_t open) {
  // In "<CALL:5>" the first stop ends the name CALL and the second ends the length 5. Meeting
  // another '<' first means this one opened no tag.
  std::size_t stop = text.find_first_of(kTagStops, open + 1);
  if (stop == std::string_view::npos || text[stop] == kTagOpen) return false;
  std::string_view name = text.substr(open + 1, stop - open - 1);
  if (text[stop] == kTagClose)
    return SameIgnoringAsciiCase(name, kEoh) || SameIgnoringAsciiCase(name, kEor);
  std::size_t lengthEnd = text.find_first_of(kTagStops, stop + 1);
  if (name.empty() || lengthEnd == std::string_view::npos || text[lengthEnd] == kTagOpen)
    return false;
  std::string_view length = text.substr(stop + 1, lengthEnd - stop - 1);
  return !length.empty() && AllAsciiDigits(length);
}

bool HoldsAdifTag(std::string_view text) {
  // The search resumes one character after a failed '<', so a stray one in header text does not
  // hide a real tag behind it.
  for (std::size_t at = text.find(kTagOpen); at != std::string_view::npos;
       at = text.find(kTagOpen, at + 1))
    if (IsAdifTag(text, at)) return true;
  return false;
}

}  // namespace

std::optional<std::string> NotAdiReason(std::string_view bytes) {
  if (bytes.starts_with(kUtf32LittleMark) || bytes.starts_with(kUtf32BigMark))
    return std::string(kUtf32);
  if (bytes.starts_with(kUtf16LittleMark) || bytes.starts_with(kUtf16BigMark))
    return std::string(kUtf16);
  // Dropped so that the XML starts are compared with the first real character.
  std::string_view text = bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
  std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  for (std::string_view start : kXmlStarts)
    if (StartsIgnoringAsciiCase(text, start)) return std::string(kAdx);
  // Comes before the separator test because the free text of an ADI header may well hold commas.
  if (HoldsAdifTag(text)) return std::nullopt;
  std::string_view firstLine = text.substr(0, text.find(kLineEnd));
  if (firstLine.find_first_of(kCsvSeparators) != std::string_view::npos) return std::string(kCsv);
  return std::string(kNoTag);
}

}  // namespace torven::adif
