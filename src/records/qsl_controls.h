// The printer control codes a ".QSL" file may send: only those TORVEN writes itself, so that a
// label file from elsewhere cannot set the page length, swallow the labels after it in a bit
// image or order copies of every job.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "records/qsl_records.h"

namespace torven {

// A control code of a record that TORVEN never writes.
struct ForeignControl {
  std::size_t record = 0;  // 1-based, in the file's order
  std::size_t byte = 0;    // 1-based, in the file's text
  std::string code;        // as a manual names it: "ESC C (1Bh 43h)", "FF (0Ch)"
};

/// The first control code in split's records, read from text, that TORVEN never writes; nullopt
/// when there is none. An initialisation may hold ESC @, ESC 0, ESC 2, SI and DC2; a label CR and
/// LF, every byte from the blank up printing its character.
std::optional<ForeignControl> FirstForeignControl(const QslRecords& split, std::string_view text);

}  // namespace torven
