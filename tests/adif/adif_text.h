// Writing ADIF text for tests: fields with their lengths counted in bytes, records ended by <EOR>.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "adif/adif_reader.h"

namespace torven::testing {

using Field = std::pair<std::string_view, std::string_view>;

// One record as an .adi writer with byte lengths gives it, on one line.
inline std::string AdifRecordText(std::initializer_list<Field> fields) {
  std::string text;
  for (const auto& [name, value] : fields)
    text += "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" +
            std::string(value) + " ";
  return text + "<EOR>\n";
}

// The fields of the single record of text; no fields when text holds none or several.
inline adif::AdifFields OnlyRecordFields(std::string_view text) {
  adif::AdifLog log = adif::ReadAdif(text);
  return log.records.size() == 1 ? adif::ReadFields(text, log.records.front()) : adif::AdifFields{};
}

// The value of the field name (upper case) of record, one of text's.
inline std::string FieldValue(std::string_view text, const adif::AdifRecord& record,
                              std::string_view name) {
  return std::string(adif::ReadFields(text, record).Value(name));
}

}  // namespace torven::testing
