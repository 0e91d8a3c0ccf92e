// The rules that turn a record's ADIF values into what an operator would type into the form.
#include "adif/contact_mapping.h"

#include <array>

#include "adif/adif_fields.h"
#include "adif/band_figure.h"
#include "adif/call_sign.h"
#include "adif/mode_name.h"
#include "adif/text_decoding.h"
#include "text/ascii_text.h"
#include "text/cp437.h"

namespace torven::adif {

namespace {

// Builds the contact form's fields from a log record and words the reasons when that fails.
// MapToContact checks call, date and time in that order and returns at the first problem, so an
// entry and a problem never come together; band, mode and report are then filled or left empty
// without failing. UnsendableReason is a stricter second look at such an entry and needs the same
// record, because it quotes the raw values.
constexpr char32_t kSlashedZero = U'Ø';
constexpr char32_t kSlashedZeroSmall = U'ø';
constexpr char kUnshown = '?';
constexpr std::size_t kShownMax = 20;  // characters of a value quoted in a problem

// QSO_DATE is YYYYMMDD, TIME_ON HHMM or HHMMSS: where each part stands.
constexpr std::size_t kYearAt = 0, kYearDigits = 4;
constexpr std::size_t kCenturyDigits = 2;  // the label shows the year without its century
constexpr std::size_t kMonthAt = 4, kDayAt = 6, kTwoDigits = 2;
constexpr std::size_t kShortTimeDigits = 4;
constexpr std::size_t kLongTimeDigits = 6;
constexpr std::size_t kHourAt = 0, kMinuteAt = 2, kSecondAt = 4;
constexpr int kFirstYear = 1930;
constexpr int kMonths = 12;
constexpr std::array<int, kMonths> kMonthDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kFebruary = 2;
constexpr int kLeapDay = 29;
constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kDecimal = 10;

int Number(std::string_view digits) {
  // Callers have checked that all characters are digits and pass at most four, so the int cannot
  // overflow.
  int number = 0;
  for (char digit : digits) number = number * kDecimal + (digit - '0');
  return number;
}

// The Gregorian rule.
bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// DDMMYY of a YYYYMMDD date, or nullopt when it is no such date from 1930 on.
std::optional<std::string> LabelDate(std::string_view date) {
  if (date.size() != kDateDigits || !AllAsciiDigits(date)) return std::nullopt;
  int year = Number(date.substr(kYearAt, kYearDigits));
  int month = Number(date.substr(kMonthAt, kTwoDigits));
  int day = Number(date.substr(kDayAt, kTwoDigits));
  // The month must be proved to be 1 to 12 before the next test uses it as an index into
  // kMonthDays.
  if (year < kFirstYear || month < 1 || month > kMonths || day < 1) return std::nullopt;
  // The table gives February 29 days, so the leap day needs its own test: 20230229 passes the
  // table but is refused here, while 20240229 and 20000229 are kept.
  if (day > kMonthDays[month - 1] || (month == kFebruary && day == kLeapDay && !IsLeapYear(year)))
    return std::nullopt;
  // 20240131 becomes 310124: day, month, then the year's last two digits.
  return std::string(date.substr(kDayAt, kTwoDigits)) +
         std::string(date.substr(kMonthAt, kTwoDigits)) +
         std::string(date.substr(kYearAt + kYearDigits - kCenturyDigits, kCenturyDigits));
}

// HHMM of an HHMM or HHMMSS time, or nullopt when it is no such time.
std::optional<std::string> LabelTime(std::string_view time) {
  // The length is settled first, so the substr calls below stay within the text; five digits are
  // refused.
  if ((time.size() != kShortTimeDigits && time.size() != kLongTimeDigits) || !AllAsciiDigits(time))
    return std::nullopt;
  if (Number(time.substr(kHourAt, kTwoDigits)) >= kHours ||
      Number(time.substr(kMinuteAt, kTwoDigits)) >= kMinutes)
    return std::nullopt;
  // Seconds share the limit of 60 with minutes. They are checked though the label drops them:
  // 235959 gives 2359, while 235960 is refused.
  if (time.size() == kLongTimeDigits && Number(time.substr(kSecondAt, kTwoDigits)) >= kMinutes)
    return std::nullopt;
  return std::string(time.substr(0, kShortTimeDigits));
}

std::string Cp437(std::string_view utf8) {
  // The result is taken without a check, which rests on Utf8ToCp437 giving a text whenever it has
  // a replacement character.
  return *Utf8ToCp437(utf8, kUnshown);
}

std::string Quoted(std::string_view name, std::string_view value) {
  return std::string(name) + " \"" + ShownInReport(value, kShownMax) + "\"";
}

// C0 and C1 controls and DEL: bytes that would steer a printer or a terminal, never a call's.
bool HoldsControlCharacter(std::string_view utf8) {
  constexpr char32_t kFirstPrintable = U' ';
  constexpr char32_t kDelete = 0x7F;
  constexpr char32_t kLastC1 = 0x9F;
  // The test needs decoded characters, not bytes: in UTF-8 the values 0x80 to 0x9F also occur
  // inside ordinary letters, such as the second byte of Ø (C3 98).
  for (char32_t character : Utf8Characters(utf8))
    if (character < kFirstPrintable || (character >= kDelete && character <= kLastC1)) return true;
  return false;
}

MappedContact Problem(std::string text) {
  return {std::nullopt, std::move(text)};
}

}  // namespace

std::optional<std::string> LabelCall(std::string_view value) {
  std::u32string characters = Utf8Characters(TrimmedAscii(value));
  std::string call;
  for (char32_t character : characters) {
    // The swap must come before the conversion: code page 437 has no Ø, so such a call would be
    // refused.
    if (character == kSlashedZero || character == kSlashedZeroSmall) character = U'0';
    std::optional<std::uint8_t> code = Cp437TextFromUnicode(character);
    if (!code.has_value()) return std::nullopt;
    call += UpperCaseChar(static_cast<char>(*code));
  }
  return call;
}

MappedContact MapToContact(const AdifFields& record) {
  std::string_view callValue = record.Value(kCall);
  if (TrimmedAscii(callValue).empty()) return Problem("no " + std::string(kCall));
  // Testing this ahead of LabelCall makes the report name the control character as the cause. What
  // trimming takes off the ends does not count.
  if (HoldsControlCharacter(TrimmedAscii(callValue)))
    return Problem(Quoted(kCall, callValue) + " holds a control character");
  std::optional<std::string> call = LabelCall(callValue);
  if (!call.has_value())
    return Problem(Quoted(kCall, callValue) + " holds a character a label cannot show");
  // The converted call is measured, not the raw value: it has one byte per character, while a Ø in
  // UTF-8 takes two.
  if (call->size() > kHisCallMax)
    return Problem(Quoted(kCall, callValue) + " is longer than " + std::to_string(kHisCallMax) +
                   " characters");
  std::string_view dateValue = record.Value(kQsoDate);
  std::optional<std::string> date = LabelDate(TrimmedAscii(dateValue));
  // The untrimmed value picks the wording: an empty field is reported as missing, one of blanks
  // alone is quoted as no date.
  if (!date.has_value())
    return Problem(dateValue.empty() ? "no " + std::string(kQsoDate)
                                     : Quoted(kQsoDate, dateValue) + " is no date YYYYMMDD");
  std::string_view timeValue = record.Value(kTimeOn);
  std::optional<std::string> time = LabelTime(TrimmedAscii(timeValue));
  if (!time.has_value())
    return Problem(timeValue.empty() ? "no " + std::string(kTimeOn)
                                     : Quoted(kTimeOn, timeValue) + " is no time HHMM or HHMMSS");

  ContactEntry entry;
  entry.HisCall = *call;
  entry.Date = *date;
  entry.Time = *time;
  // The frequency wins over the band's name, and each later attempt runs only while the band is
  // still empty. If all fail it stays empty, which UnsendableReason reports later.
  entry.Band = BandFigure(record.Value(kFreq));
  if (entry.Band.empty()) entry.Band = BandNameFigure(record.Value(kBand)).value_or("");
  if (entry.Band.empty())
    if (std::optional<std::string_view> band = MetreBandWithoutUnit(record.Value(kBand)))
      entry.Band = BandNameFigure(*band).value_or("");
  entry.Mode = LabelMode(Cp437(record.Value(kMode)), Cp437(record.Value(kSubmode)));
  // Converting before cutting matters: with one byte per character the cut cannot split a UTF-8
  // sequence.
  entry.Rst = Cp437(TrimmedAscii(record.Value(kRstSent))).substr(0, kRstMax);
  return {entry, ""};
}

std::string UnsendableReason(const AdifFields& record, const ContactEntry& entry) {
  if (!IsCallSign(entry.HisCall)) return Quoted(kCall, record.Value(kCall)) + " is no call sign";
  if (entry.Band.empty()) {
    std::string given;
    // Both fields are quoted when both hold something, joined by "or", so the user sees each value
    // that gave no band; blank ones are left out.
    for (std::string_view name : {kFreq, kBand}) {
      std::string_view value = TrimmedAscii(record.Value(name));
      if (!value.empty()) given += (given.empty() ? "" : " or ") + Quoted(name, value);
    }
    return given.empty() ? "no " + std::string(kBand) + " or " + std::string(kFreq)
                         : "no band in " + given;
  }
  if (entry.Mode.empty()) return "no " + std::string(kMode);  // a SUBMODE alone gives one
  return "";
}

std::string ContactKeyMode(const AdifFields& record) {
  // The values go through the same conversion as for the label's mode, so a character code page
  // 437 lacks reaches both as the same replacement.
  return KeyMode(Cp437(record.Value(kMode)), Cp437(record.Value(kSubmode)));
}

}  // namespace torven::adif
