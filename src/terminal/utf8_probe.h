// Asks a terminal whether it shows UTF-8, by where its cursor goes after one two-byte character.
#pragma once

#include <string>

namespace torven {

enum class Utf8Answer { kYes, kNo, kUnknown };

// Writes a two-byte UTF-8 character at the start of the cursor's line, sends cursorReport (the
// terminal's request for the cursor position), reads the answer for a short while and erases the
// line again with clearLine. kUnknown when stdin and stdout are not a terminal, a string is
// missing or no answer came. Keys typed meanwhile are added to typedAhead.
Utf8Answer ProbeUtf8(const char* cursorReport, const char* clearLine, std::string& typedAhead);

}  // namespace torven
