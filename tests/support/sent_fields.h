// What a log on disk says of its cards, for the tests of the marks and of the runs that make them.
#pragma once

#include <string>
#include <vector>

#include "adif/adif_reader.h"

namespace torven::testing {

// QSL_SENT of each record of the log text, in the file's order.
inline std::vector<std::string> Sent(const std::string& text) {
  adif::AdifLog log = adif::ReadAdif(text);
  std::vector<std::string> sent;
  for (const adif::AdifRecord& record : log.records)
    sent.emplace_back(adif::ReadFields(text, record).Value("QSL_SENT"));
  return sent;
}

}  // namespace torven::testing
