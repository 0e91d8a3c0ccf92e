// The mode column of a label: the name a card shows for a log's MODE and SUBMODE.
#pragma once

#include <string>
#include <string_view>

namespace torven::adif {

/// The label's mode, in upper case and at most four characters: the submode when it has at most
/// four characters, else the mode; USB and LSB give SSB; a longer name takes its short form
/// (OLIVIA -> OLIV, DIGITALVOICE -> DV, MSK144 -> MSK, ...) or else its first four characters.
/// Takes and gives code page 437 bytes.
std::string LabelMode(std::string_view mode, std::string_view submode);

}  // namespace torven::adif
