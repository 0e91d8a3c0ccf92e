// Writing a list into the current window a page at a time, with a "...more" pause between pages.
#pragma once

#include <string>
#include <vector>

namespace torven {

/// Writes lines from the cursor on, a line end between two lines and never after the last, so the
/// last line does not scroll the window. Before line linesPerPage (and every linesPerPage lines
/// after it, the "...more" row taking the place of one line on the first page) it ends the line,
/// writes "   ...more " with three down arrows and waits for a key; both halves of an extended key
/// are taken, so no scan code is left behind.
void WritePagedLines(const std::vector<std::string>& lines, int linesPerPage);

}  // namespace torven
