// Lines that an editor saved, as fields of code page 437: the PC's own bytes, or UTF-8 as the
// editors of today write it, each letter then taken to its code page 437 form or the nearest.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace torven {

/// One line of such a file, without its line end, and the characters its field takes.
struct EditorLine {
  std::string bytes;  // the line's first EditorLineBytes(max) bytes, or all of a shorter one
  std::size_t max;
};

/// The bytes of a line worth reading for a field of max characters: max characters of UTF-8
/// and a byte-order mark before them.
std::size_t EditorLineBytes(std::size_t max);

/// The fields of lines in code page 437, each cut at its max characters. The lines are UTF-8
/// when the first starts with the byte-order mark, or when each is valid UTF-8 as far as its
/// field goes and one of them holds a character beyond ASCII: each character then becomes its
/// code page 437 byte or the nearest one (Ł as L), a control character or one without any '?',
/// and a combining accent is dropped. Otherwise the lines are code page 437 and stand as they
/// are. Code page 437 text passes for UTF-8 only when every byte above 7Fh stands in a run that
/// UTF-8 takes, such as a line-drawing or Greek character before an accented letter.
std::vector<std::string> EditorFieldsInCp437(std::span<const EditorLine> lines);

}  // namespace torven
