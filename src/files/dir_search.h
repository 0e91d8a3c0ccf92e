// Directory search and file lookup in the current folder, with DOS wildcards and DOS case rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torven {

// What a hidden file's name starts with: searches pass such files by.
inline constexpr char kHiddenMark = '.';
// What stands between a DOS file name's base and its extension.
inline constexpr char kExtensionDot = '.';

// The ordinary files of the current folder whose names match the DOS wildcard pattern ("*.USR"),
// letters compared without regard to case; sorted by upper-cased name, names as on disk.
// Directories, hidden files (names starting with ".") and links to anything but a regular file
// are not found. A folder that cannot be read ends the program with a run-time error.
std::vector<std::string> FindFiles(std::string_view pattern);

// The on-disk name of the ordinary file of the current folder called name without regard to case
// (of several, the one whose letters match name's case most, an exact match first), or "" when
// there is none; a directory of that name does not count.
std::string FileLookup(std::string_view name);

// Whether an entry called name without regard to case is something other than a regular file of
// its own: a folder, FIFO, device or symbolic link. Such a name cannot be used for a new file.
bool NameTakenByNonFile(std::string_view name);

// The hidden regular files of the current folder (names starting with "."), links not followed.
std::vector<std::string> HiddenFiles();

// Whether name matches the DOS wildcard pattern: "*" any run of characters, "?" one character,
// a final ".*" also matching a name without extension; ASCII letters compared without case.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Whether name is a DOS 8.3 file name: 1 to 8 characters, then optionally "." and up to 3 more,
// with no further dot, blank or control character.
bool FitsDosName(std::string_view name);

// Whether two file names are the same to DOS: ASCII letters compared without case, other bytes
// exactly.
bool SameFileName(std::string_view a, std::string_view b);

}  // namespace torven
