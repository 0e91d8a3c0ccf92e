// The labels a sheet queue has counted out but the server has not accepted yet, kept in a hidden
// file of the current folder so that a run that is killed loses none of them.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheets/sheet_layout.h"
#include "sheets/sheet_pdf.h"

namespace torven {

// Labels laid out on one sheet, waiting for their pages to be accepted.
struct HeldSheet {
  SheetLayout layout;               // its start is not kept: the places say where each label goes
  std::vector<PlacedLabel> labels;  // in the order of their places
};

// The hidden file of the current folder for queue ("" the default destination): one file for
// every spelling of the queue's name, since CUPS ignores case in it, and any byte that a name
// may not hold written as %XX.
std::string HeldFileName(std::string_view queue);

// Whether labels laid out by a and by b go to the same places in the same way: the sheet's
// figures, the offset, the outlines and the scale alike (the name, description and start aside).
bool SameSheet(const SheetLayout& a, const SheetLayout& b);

// The file's text for the sheets earlier, then labels on layout: each sheet's figures and each
// label's place and ESC/P bytes.
std::string HeldFileText(std::span<const HeldSheet> earlier, const SheetLayout& layout,
                         std::span<const PlacedLabel> labels);

// Reads the held file name into sheets (none when there is no such file), each label read back
// from its bytes; "" or why the file is refused (a link, not a regular file, unreadable,
// damaged), sheets then empty and the file left as it is.
std::string LoadHeldFile(const std::string& name, std::vector<HeldSheet>& sheets);

// Replaces the held file name by text, synced, in one rename; 0 or the errno, the file as it
// was.
int KeepHeldFile(const std::string& name, std::string_view text);

// Removes the held file name; 0 once it is gone (or was never there), else the errno.
int RemoveHeldFile(const std::string& name);

// The records a held file is made of, shared with the side file of a PDF target: words apart by
// a blank, each record's line ended by a line feed.
inline constexpr char kRecordLineEnd = '\n';
inline constexpr char kRecordWordGap = ' ';

// Appends the line of layout's figures, offset and outline, its line end included.
void AppendSheetRecord(std::string& text, const SheetLayout& layout);
// Appends placed's line of its place and length, then its ESC/P bytes and a line end.
void AppendLabelRecord(std::string& text, const PlacedLabel& placed);
// The layout of a sheet record's line (without its end), its start 1; nullopt when it is not one.
std::optional<SheetLayout> SheetOfRecord(std::string_view line);
// The slot and byte count of a label record's line (without its end) on a sheet of perPage
// places; nullopt when it is not one.
std::optional<std::pair<SheetSlot, std::size_t>> LabelOfRecord(std::string_view line, int perPage);

}  // namespace torven
