// The command line read: its options, each checked, and the text of --help.
#pragma once

#include <optional>
#include <string>

#include "batch/command_options.h"

namespace torven {

// Where LPT1 prints when the command line binds it to nothing.
inline constexpr char kDefaultLpt1[] = "LPT1.PRN";

// Parses argv; on a bad command line gives nullopt and puts the reason in error.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);

// The text --help prints.
std::string UsageText();

}  // namespace torven
