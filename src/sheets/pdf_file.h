// Putting a finished PDF document on disk: in place of a file atomically, or as a kept-back copy.
#pragma once

#include <string>
#include <string_view>

namespace torven {

// The names of documents that could not go out: torven-unsent-1.pdf, -2, ... in the current
// folder.
inline constexpr std::string_view kUnsentPrefix = "torven-unsent-";
inline constexpr std::string_view kPdfSuffix = ".pdf";

// Replaces the file at path with pdf so that a reader sees either the old or the new file whole:
// a temporary file beside it, synced, then renamed over it. 0 or the errno of the failed step,
// which leaves the old file as it was.
int ReplaceFile(const std::string& path, std::string_view pdf);

// Writes pdf to the first torven-unsent-N.pdf of the current folder that does not exist yet;
// its name, or "" with err set when it cannot be written (and no part of it is left).
std::string WriteUnsent(std::string_view pdf, int& err);

// Whether a file at path could be replaced now: its folder takes new files and the file, if
// there is one, may be written; 0 or the errno that says why not.
int CanReplace(const std::string& path);

}  // namespace torven
