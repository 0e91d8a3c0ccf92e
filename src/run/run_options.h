// What a run on the log's QSL queue is asked to do, as the command line gives it: --adif and what
// the one-command print of the queue (--print-queue) takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "adif/adif_fields.h"
#include "adif/queue_filter.h"
#include "adif/queue_order.h"
#include "countries/country_file.h"
#include "model/label_settings.h"

namespace torven {

// The contacts one label may confirm with --qsos-per-label.
inline constexpr std::size_t kQsosPerLabelMax = 20;

// Where --print-queue sends the labels; --print-file takes the printer ports only.
enum class QueueTarget : std::uint8_t { kLpt1, kLpt2, kQslFile };

struct LogOptions {
  std::string adifPath;     // --adif FILE; empty runs without a log
  bool all = false;         // --adif-all: every record, not only the queue
  bool printQueue = false;  // --print-queue: no screen, every queued label in one command
  bool dryRun = false;      // --dry-run: list what --print-queue would print, change nothing
  std::string printFile;    // --print-file FILE: no screen, the labels of a .QSL file printed
  bool raw = false;         // --raw: --print-file sends every control code of the file
  std::string user;         // --user NAME: NAME.USR; empty: the menu, or the batch's only file
  std::uint8_t labelSize = kSizeA;           // --size A..F
  std::uint8_t userRows = kDefaultUserRows;  // --rows, size F only
  std::uint8_t userFont = kFontStandard;     // --font, size F only
  QueueTarget target = QueueTarget::kLpt1;   // --to lpt1|lpt2|qsl (lpt1|lpt2: --print-file)
  char via = adif::kViaBureau;               // --via: QSL_SENT_VIA for a record that has none
  bool mark = true;                          // false with --no-mark
  std::size_t qsosPerLabel = 1;              // --qsos-per-label N: contacts of one call a label
  bool pseTnx = false;                       // --pse-tnx: PSE QSL or TNX QSL in the greeting
  bool sizeGiven = false, rowsGiven = false, fontGiven = false, targetGiven = false;
  bool viaGiven = false, userGiven = false, perLabelGiven = false;
  adif::QueueOrder sort = adif::QueueOrder::kLog;        // --sort log|call|bureau
  adif::QueueFilter filter;                              // --call, --since, --until
  std::string countryFile{countries::kCountryFilePath};  // --country-file, for --sort bureau
  bool sortGiven = false, countryFileGiven = false;
};

}  // namespace torven
