// The LAST PRINTED panel of the main screen: one numbered line for each label printed from the
// print question.
#pragma once

#include <cstdint>
#include <string_view>

namespace torven {

/// Writes "NNN. CALL" for the printedCount-th label on the panel's next row; once its rows are all
/// used (rowsUsed counts them), the panel scrolls up one row first. The line is cut at the
/// panel's edge.
void AddLastPrintedLine(std::uint8_t& rowsUsed, int printedCount, std::string_view call);

}  // namespace torven
