// Reading a card's route from its record: the manager out of the free text loggers put in
// QSL_VIA, and the plain fields beside it.
#include "adif/card_route.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "adif/adif_fields.h"
#include "adif/contact_mapping.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven::adif {

namespace {

// Turns a record's free text into the fixed-size route of its card. CardRouteOf has each value
// trimmed before it is judged, and one it cannot use leaves 0, false or an empty call instead of
// failing the record. The manager takes the longest path: QSL_VIA is put in upper case, tried as
// one call, then split into words.
constexpr std::size_t kCallMin = 3;
constexpr std::string_view kViaWord = "VIA";
constexpr std::size_t kTimeDigitsMax = 6;  // HHMMSS
constexpr std::uint64_t kDecimal = 10;

bool IsCallChar(char c) {
  // The cast is needed because isalnum is undefined for negative values, which bytes above 127 are
  // where char is signed.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '/';
}

// The words of text: runs of call characters, everything else separates them.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (IsCallChar(c)) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      // A moved-from string has no specified content, so it must be cleared before the next word
      // grows in it.
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// YYYYMMDD and HHMM or HHMMSS as one number; 0 when either is no such run of digits.
std::uint64_t WhenOf(std::string_view date, std::string_view time) {
  if (date.size() != kDateDigits || !AllAsciiDigits(date) || time.size() < 4 ||
      time.size() > kTimeDigitsMax || !AllAsciiDigits(time))
    return 0;
  std::uint64_t when = 0;
  std::string digits = std::string(date) + std::string(time);
  // 20240131 with 0930 becomes 20240131093000. Equal length makes plain number comparison follow
  // time, and 14 digits fit well into 64 bits.
  digits.resize(kDateDigits + kTimeDigitsMax, '0');  // HHMM counts as second 00
  for (char digit : digits) when = when * kDecimal + static_cast<std::uint64_t>(digit - '0');
  return when;
}

}  // namespace

bool LooksLikeCall(std::string_view text) {
  if (text.size() < kCallMin || text.size() > kHisCallMax) return false;
  if (!std::all_of(text.begin(), text.end(), IsCallChar)) return false;
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  return std::any_of(text.begin(), text.end(), isDigit) &&
         std::any_of(text.begin(), text.end(), isLetter) && text.front() != '/' &&
         text.back() != '/';
}

std::string ManagerOfQslVia(std::string_view value) {
  std::string upper = UpperCaseAscii(TrimmedAscii(value));
  if (LooksLikeCall(upper)) return upper;
  std::vector<std::string> words = Words(upper);
  // Writing i + 1 < size also covers an empty list, where size - 1 would wrap round. "QSL VIA
  // SP3PDO" matches at i = 1; a VIA before a word that is no call is passed over and the search
  // goes on.
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == kViaWord && LooksLikeCall(words[i + 1])) return words[i + 1];
  return "";
}

CardRoute CardRouteOf(const AdifFields& fields) {
  CardRoute route;
  route.SetManager(ManagerOfQslVia(fields.Value(kQslVia)));
  std::string_view station = TrimmedAscii(fields.Value(kStationCallsign));
  if (station.empty()) station = TrimmedAscii(fields.Value(kOperator));
  // value_or gives a temporary string, which lives until SetStation has copied it into the route.
  route.SetStation(LabelCall(station).value_or(""));
  route.when = WhenOf(TrimmedAscii(fields.Value(kQsoDate)), TrimmedAscii(fields.Value(kTimeOn)));
  route.cardReceived = UpperCaseAscii(TrimmedAscii(fields.Value(kQslRcvd))) == kRcvdYes;
  std::string via = UpperCaseAscii(TrimmedAscii(fields.Value(kQslSentVia)));
  if (via.size() == 1 && (via[0] == kViaBureau || via[0] == kViaDirect || via[0] == kViaManager))
    route.sentVia = via[0];
  std::optional<int> dxcc = NumberFromText<int>(TrimmedAscii(fields.Value(kDxcc)));
  // The range is tested on the int before narrowing; otherwise 65537 would wrap to entity 1.
  if (dxcc && *dxcc > 0 && *dxcc <= 0xFFFF) route.dxcc = static_cast<std::uint16_t>(*dxcc);
  return route;
}

}  // namespace torven::adif
