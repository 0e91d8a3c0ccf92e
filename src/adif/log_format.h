// Telling a file that is no ADI log from one that is, by its bytes, so that such a file is
// refused with what to do instead, never read as a log without records.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torven::adif {

/// Why the whole bytes of a file are no ADI log ("an ADX file: export the log as ADI"), or
/// nullopt when they are one: UTF-16 or UTF-32 (by its byte-order mark), an ADX (XML) file, a CSV
/// file, any other without an ADIF tag. A tag is a field, <EOH> or <EOR>, so a header ended by
/// <EOH> without records is a log; so is an empty file (nothing but blanks, after a UTF-8
/// byte-order mark if any), which is what a logger leaves before its first contact.
std::optional<std::string> NotAdiReason(std::string_view bytes);

}  // namespace torven::adif
