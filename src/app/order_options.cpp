// Parsing the options of the queue's order and narrowing.
#include "app/order_options.h"

#include <algorithm>
#include <optional>

#include "adif/contact_mapping.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

// Turns the options for the queue's order and narrowing into fields of LogOptions, in two stages.
// OrderOptionParser picks a parser by option name, and that parser stores the value or sets error
// and returns false. CheckOrderOptions then judges the stored fields together, so it belongs after
// the last option is read.
constexpr char kCallSeparator = ',';

bool ParseSort(std::string_view value, LogOptions& log, std::string& error) {
  if (value == "log") {
    log.sort = adif::QueueOrder::kLog;
  } else if (value == "call") {
    log.sort = adif::QueueOrder::kByCall;
  } else if (value == "bureau") {
    log.sort = adif::QueueOrder::kByBureau;
  } else {
    error = "--sort takes log, call or bureau";
    return false;
  }
  // Set even for "--sort log", so that this too is refused without --adif.
  log.sortGiven = true;
  return true;
}

// Takes any path without opening it; the unused error parameter is there to fit LogValueParser.
bool ParseCountryFile(std::string_view value, LogOptions& log, std::string&) {
  log.countryFile = value;
  log.countryFileGiven = true;
  return true;
}

// The calls as the label shows them, so that "dl1abc" and "DL1ABC" ask for the same contacts.
bool ParseCalls(std::string_view value, LogOptions& log, std::string& error) {
  // The <= gives a trailing comma or an empty value one last empty piece to check. For "A,B" at
  // runs 0, 2, then 4, past the size of 3.
  for (std::size_t at = 0; at <= value.size();) {
    std::size_t end = std::min(value.find(kCallSeparator, at), value.size());
    std::optional<std::string> call = adif::LabelCall(TrimmedAscii(value.substr(at, end - at)));
    if (!call || call->empty()) {
      error = "--call takes calls separated by commas";
      return false;
    }
    // Appends, so calls from a repeated --call add up.
    log.filter.calls.push_back(*call);
    at = end + 1;
  }
  return true;
}

// day changes only when the value is a valid day; option serves the message alone.
bool ParseDay(std::string_view option, std::string_view value, std::uint32_t& day,
              std::string& error) {
  std::optional<std::uint32_t> number = adif::DayNumber(value);
  if (!number) {
    error = std::string(option) + " takes a day as YYYYMMDD, not " + std::string(value);
    return false;
  }
  day = *number;
  return true;
}

bool ParseSince(std::string_view value, LogOptions& log, std::string& error) {
  return ParseDay("--since", value, log.filter.since, error);
}

bool ParseUntil(std::string_view value, LogOptions& log, std::string& error) {
  return ParseDay("--until", value, log.filter.until, error);
}

}  // namespace

LogValueParser OrderOptionParser(std::string_view arg) {
  return arg == "--sort"           ? ParseSort
         : arg == "--country-file" ? ParseCountryFile
         : arg == "--call"         ? ParseCalls
         : arg == "--since"        ? ParseSince
         : arg == "--until"        ? ParseUntil
                                   : nullptr;
}

std::string CheckOrderOptions(const LogOptions& log) {
  if (log.adifPath.empty() && (log.sortGiven || log.filter.Narrows()))
    return "--sort, --call, --since and --until need --adif FILE";
  if (log.countryFileGiven && log.sort != adif::QueueOrder::kByBureau)
    return "--country-file needs --sort bureau";
  // 0 stands for a limit not given, and equal days pass.
  if (log.filter.since != 0 && log.filter.until != 0 && log.filter.since > log.filter.until)
    return "--since " + std::to_string(log.filter.since) + " is after --until " +
           std::to_string(log.filter.until);
  return "";
}

}  // namespace torven
