// Marking cards sent in the text of a log: QSL_SENT Y, QSLSDATE and QSL_SENT_VIA, with every
// other byte of the text kept as it is.
#pragma once

#include <cstddef>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "adif/adif_fields.h"
#include "adif/adif_reader.h"

namespace torven::adif {

struct MarkSettings {
  std::string date;       // QSLSDATE, YYYYMMDD
  char via = kViaBureau;  // QSL_SENT_VIA for a record that has none
};

/// The date of when in UTC as ADIF writes it, YYYYMMDD.
std::string AdifDateUtc(std::time_t when);

/// The text of record (from its first field to its <EOR>) with its card marked sent: QSL_SENT Y,
/// QSLSDATE settings.date, and QSL_SENT_VIA kept when it holds a route, else settings.via. Fields
/// there are rewritten in place; missing ones are added after the last field, in the record's
/// letter case and with the separator it uses before its <EOR>.
std::string MarkedRecordText(std::string_view text, const AdifRecord& record,
                             const MarkSettings& settings);

/// The whole text read as log with the cards of records (indexes into log.records) marked sent
/// as MarkedRecordText does; every byte outside those records stays as it is.
std::string MarkedLogText(std::string_view text, const AdifLog& log,
                          std::span<const std::size_t> records, const MarkSettings& settings);

}  // namespace torven::adif
