// The program's voice on stderr: every message the operator reads there starts with the program's
// name, so that a script's log or a shared terminal says who spoke.
#pragma once

#include <string>
#include <string_view>

namespace torven {

inline constexpr std::string_view kProgramName = "torven";

/// "torven: message", without a line end: for a prompt, or a line kept to be written later.
std::string Voiced(std::string_view message);

/// Voiced(message) and a line end: one line of several kept to be written together.
std::string VoicedLine(std::string_view message);

/// Writes "torven: message" and a line end to stderr.
void Say(std::string_view message);

}  // namespace torven
