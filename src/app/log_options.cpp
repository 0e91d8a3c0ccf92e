// Parsing the log's options.
#include "app/log_options.h"

#include <optional>

#include "app/option_value.h"
#include "app/order_options.h"
#include "text/ascii_text.h"
#include "text/number_text.h"

namespace torven {

namespace {

// "5..20", as the help shows a range of numbers.
std::string Range(std::size_t from, std::size_t to) {
  return std::to_string(from) + ".." + std::to_string(to);
}

// The letter's distance from A is added to kSizeA, so "c" becomes kSizeA + 2; the size constants
// therefore have to stay consecutive from A to F. A refused value leaves log untouched.
bool ParseSize(std::string_view value, LogOptions& log, std::string& error) {
  std::string upper = UpperCaseAscii(value);
  if (upper.size() != 1 || upper[0] < 'A' || upper[0] > 'F') {
    error = "--size takes a letter from A to F";
    return false;
  }
  log.labelSize = static_cast<std::uint8_t>(kSizeA + (upper[0] - 'A'));
  log.sizeGiven = true;
  return true;
}

// The number is compared as an int and narrowed only afterwards: narrowing first would turn 300
// into 44 before the range could be checked. Text that gives no number takes the same error as one
// out of range.
bool ParseRows(std::string_view value, LogOptions& log, std::string& error) {
  std::optional<int> rows = NumberFromText<int>(value);
  if (!rows || *rows < kUserRowsMin || *rows > kUserRowsMax) {
    error = "--rows takes a number from " + std::to_string(kUserRowsMin) + " to " +
            std::to_string(kUserRowsMax);
    return false;
  }
  log.userRows = static_cast<std::uint8_t>(*rows);
  log.rowsGiven = true;
  return true;
}

// The words are compared as typed, so "Standard" is refused, whereas --size and --via take either
// case. fontGiven is set even when the value equals the default, which lets CheckLogOptions refuse
// a --font that has nothing to act on.
bool ParseFont(std::string_view value, LogOptions& log, std::string& error) {
  if (value == "standard") {
    log.userFont = kFontStandard;
  } else if (value == "condensed") {
    log.userFont = kFontCondensed;
  } else {
    error = "--font takes standard or condensed";
    return false;
  }
  log.fontGiven = true;
  return true;
}

// Lower case only, as for --font. "qsl" is accepted here whatever the other options are;
// CheckLogOptions later refuses it together with --print-file, because the options may come in any
// order.
bool ParseTarget(std::string_view value, LogOptions& log, std::string& error) {
  if (value == "lpt1") {
    log.target = QueueTarget::kLpt1;
  } else if (value == "lpt2") {
    log.target = QueueTarget::kLpt2;
  } else if (value == "qsl") {
    log.target = QueueTarget::kQslFile;
  } else {
    error = "--to takes lpt1, lpt2 or qsl";
    return false;
  }
  log.targetGiven = true;
  return true;
}

// A card to a manager is no route of its own: ADIF keeps M for old logs only.
bool ParseVia(std::string_view value, LogOptions& log, std::string& error) {
  // "b" and "B" both pass. M fails like any other letter, but its error gets a second half that
  // tells the operator what to give in its place.
  std::string upper = UpperCaseAscii(value);
  if (upper.size() != 1 || (upper[0] != adif::kViaBureau && upper[0] != adif::kViaDirect)) {
    error = "--via takes B (bureau) or D (direct)";
    if (upper.size() == 1 && upper[0] == adif::kViaManager)
      error += ": a card to a manager goes by one of them, with the manager's call in QSL_VIA";
    return false;
  }
  log.via = upper[0];
  log.viaGiven = true;
  return true;
}

// The lower bound matters as much as the upper: 0 converts to a valid std::size_t and would ask
// for labels that hold no contact.
bool ParsePerLabel(std::string_view value, LogOptions& log, std::string& error) {
  std::optional<std::size_t> count = NumberFromText<std::size_t>(value);
  if (!count || *count < 1 || *count > kQsosPerLabelMax) {
    error = "--qsos-per-label takes a number from 1 to " + std::to_string(kQsosPerLabelMax);
    return false;
  }
  log.qsosPerLabel = *count;
  log.perLabelGiven = true;
  return true;
}

}  // namespace

// True means only that the option was recognised, not that its value was good: after "--size Z"
// the result is true and error is set, so the caller has to look at error as well. Options are
// tried in three groups: those with a parsed value, those with text kept as given, and flags.
bool ParseLogOption(int argc, const char* const* argv, int& i, LogOptions& log,
                    std::string& error) {
  std::string_view arg = argv[i];
  // Every parser has the same signature, so one call below serves them all. An option matched by
  // none of the names goes to OrderOptionParser, and a null from there lets the checks further
  // down try it.
  LogValueParser parser = arg == "--size"             ? ParseSize
                          : arg == "--rows"           ? ParseRows
                          : arg == "--font"           ? ParseFont
                          : arg == "--to"             ? ParseTarget
                          : arg == "--via"            ? ParseVia
                          : arg == "--qsos-per-label" ? ParsePerLabel
                                                      : OrderOptionParser(arg);
  if (parser != nullptr) {
    const char* value = TakeValue(argc, argv, i, error);
    // A null value means there is nothing to parse; the option still counts as taken, so that it
    // is not also reported as unknown.
    if (value != nullptr) parser(value, log, error);
    return true;
  }
  // These values are stored as typed, with no check of their content here.
  if (arg == "--adif" || arg == "--user" || arg == "--print-file") {
    const char* value = TakeValue(argc, argv, i, error);
    if (value == nullptr) return true;
    if (arg == "--adif") {
      log.adifPath = value;
    } else if (arg == "--print-file") {
      log.printFile = value;
    } else {
      log.user = value;
      log.userGiven = true;
    }
    return true;
  }
  // Picks the member to set by its address; null means that arg is none of these flags.
  bool* flag = arg == "--adif-all"      ? &log.all
               : arg == "--print-queue" ? &log.printQueue
               : arg == "--dry-run"     ? &log.dryRun
               : arg == "--pse-tnx"     ? &log.pseTnx
               : arg == "--raw"         ? &log.raw
                                        : nullptr;
  if (flag != nullptr) {
    *flag = true;
    return true;
  }
  // Kept apart from the flags above because it clears its member instead of setting it.
  if (arg == "--no-mark") {
    log.mark = false;
    return true;
  }
  return false;
}

// Meant to run once all options are read, since each test looks at several of them. The first
// conflict found is the one returned, and the earlier tests narrow what the later ones have to
// consider.
std::string CheckLogOptions(const LogOptions& log) {
  // The labels of a .QSL file are made already: only where they go is left to choose.
  if (!log.printFile.empty()) {
    // --to and --raw are missing from this list because they are the two that may accompany
    // --print-file. A --no-mark shows up as !log.mark.
    if (!log.adifPath.empty() || log.all || log.printQueue || log.dryRun || !log.mark ||
        log.viaGiven || log.userGiven || log.sizeGiven || log.rowsGiven || log.fontGiven ||
        log.perLabelGiven || log.pseTnx)
      return "--print-file goes with no log option but --to lpt1|lpt2";
    // The target itself is tested, not targetGiven, as --to lpt1 and --to lpt2 are both allowed.
    if (log.target == QueueTarget::kQslFile) return "--print-file prints on lpt1 or lpt2 only";
    return CheckOrderOptions(log);  // a queue's order and narrowing need its log
  }
  // Reached only without --print-file, so a set raw is enough to refuse.
  if (log.raw) return "--raw goes with --print-file";
  if (log.adifPath.empty() && (log.all || log.printQueue || !log.mark || log.viaGiven))
    return "--adif-all, --print-queue, --via and --no-mark need --adif FILE";
  if (log.adifPath.empty() && (log.perLabelGiven || log.pseTnx))
    return "--qsos-per-label and --pse-tnx need --adif FILE";
  // --print-queue has already been tied to --adif above, so these options need both. For example,
  // "--adif FILE --dry-run" gets past the earlier tests and is refused here.
  if (!log.printQueue &&
      (log.dryRun || log.sizeGiven || log.rowsGiven || log.fontGiven || log.targetGiven))
    return "--dry-run, --size, --rows, --font and --to need --print-queue";
  // A run without --size keeps the default label size, so --rows on its own is refused too, not
  // only --rows beside another letter.
  if (log.labelSize != kSizeF && (log.rowsGiven || log.fontGiven))
    return "--rows and --font need --size F";
  return CheckOrderOptions(log);
}

// The ranges and the default number of rows come from the constants the parsers check against, so
// the help follows when a limit changes. The other defaults and the letters A..F and B|D are
// written into the text and have to be changed by hand.
std::string LogUsageText() {
  const std::string perLabel = Range(1, kQsosPerLabelMax);
  const std::string rows = Range(kUserRowsMin, kUserRowsMax);
  return "  --adif FILE    fill the form with the QSL queue of the log FILE (QSL_SENT R or\n"
         "                 Q) and mark each card printed as sent there\n"
         "  --adif-all     take every record of the log, not only the queue\n"
         "  --via B|D      QSL_SENT_VIA for a record that has none (default B, bureau)\n"
         "  --no-mark      leave the log as it is\n"
         "  --user NAME    start with the operator file NAME.USR, without its menu (with\n"
         "                 --print-queue: default the only .USR file here)\n"
         "  --sort log|call|bureau  print in the log's order (default), by call, or by the\n"
         "                 bureau's entities (DXCC, named by the country file cty.dat of\n"
         "                 hamradio-files), then by call area and call\n"
         "  --country-file FILE  the country file for --sort bureau\n"
         "  --call CALL[,CALL...]  only the contacts with these calls\n"
         "  --since YYYYMMDD, --until YYYYMMDD  only the contacts of these days\n"
         "  --qsos-per-label N  up to N contacts (" +
         perLabel +
         ", default 1) with the same call,\n"
         "                 manager and station on one label, as many as the size holds\n"
         "  --pse-tnx      PSE QSL on the label, or TNX QSL when the log has the card\n"
         "  --print-queue  print the whole queue at once, without the screen:\n"
         "    --size A..F    the label size (default A); F takes --rows " +
         rows + " (default " + std::to_string(kDefaultUserRows) +
         ")\n"
         "                   and --font standard|condensed (default standard)\n"
         "    --to lpt1|lpt2|qsl  the printer port or the operator's .QSL file (default\n"
         "                   lpt1)\n"
         "    --dry-run      list what would be printed, and change nothing\n"
         "  --print-file FILE.QSL  print the labels kept in a .QSL file at once, without\n"
         "                 the screen, on LPT1 (--to lpt2: on LPT2); a label with a\n"
         "                 printer control that TORVEN does not write is refused\n"
         "    --raw          send every control code of the file as it is\n";
}

}  // namespace torven
