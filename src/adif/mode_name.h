// The mode column of a label: the name a card shows for a log's MODE and SUBMODE.
#pragma once

#include <string>
#include <string_view>

namespace torven::adif {

/// The label's mode, in upper case and at most kLogModeMax (8) characters: the submode when it
/// has at most eight characters, else the mode; USB and LSB give SSB; a longer name takes its short
/// form (DIGITALVOICE -> DV) or else its first eight characters. Takes and gives code page 437.
std::string LabelMode(std::string_view mode, std::string_view submode);

/// The mode as a contact's key holds it: chosen as LabelMode does, but within four characters
/// (PSK31 -> PSK, OLIVIA -> OLIV), the label's mode of earlier versions, so that the keys in
/// their journals still find their contacts.
std::string KeyMode(std::string_view mode, std::string_view submode);

}  // namespace torven::adif
