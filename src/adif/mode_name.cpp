// The mode a label prints for a log's MODE and SUBMODE, and the short forms of the long names.
#include "adif/mode_name.h"

#include <array>

#include "model/contact_entry.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

struct ShortForm {
  std::string_view name;
  std::string_view label;
};

// Every ADIF mode longer than four characters, and the old modes that are now submodes of PSK:
// earlier versions printed these forms, and a contact's key still holds them.
constexpr std::array<ShortForm, 18> kShortForms = {{
    {"ARDOP", "ARDP"},
    {"CONTESTI", "CONT"},
    {"DIGITALVOICE", "DV"},
    {"DOMINO", "DOMI"},
    {"DYNAMIC", "DYNA"},
    {"FSK441", "F441"},
    {"ISCAT", "ISCT"},
    {"MSK144", "MSK"},
    {"MTONE", "MTON"},
    {"OLIVIA", "OLIV"},
    {"OPERA", "OPRA"},
    {"PSK2K", "P2K"},
    {"QRA64", "Q64"},
    {"RTTYM", "RTYM"},
    {"WINMOR", "WINM"},
    {"PSK31", "PSK"},
    {"PSK63", "PSK"},
    {"PSK125", "PSK"},
}};

// The sidebands are shown as the mode they belong to.
constexpr std::array<std::string_view, 2> kSidebands = {"USB", "LSB"};
constexpr std::string_view kSideband = "SSB";

// The mode column of earlier versions, which their journals' keys were written with.
constexpr std::size_t kKeyModeMax = 4;

// The submode when it has at most limit characters (or there is no mode), else the mode; USB
// and LSB as SSB; a name longer than limit its short form, else its first limit characters.
std::string ModeWithin(std::string_view mode, std::string_view submode, std::size_t limit) {
  std::string sub = UpperCaseAscii(TrimmedAscii(submode));
  std::string main = UpperCaseAscii(TrimmedAscii(mode));
  std::string name = !sub.empty() && (sub.size() <= limit || main.empty()) ? sub : main;
  for (std::string_view sideband : kSidebands)
    if (name == sideband) return std::string(kSideband);
  if (name.size() <= limit) return name;
  for (const ShortForm& form : kShortForms)
    if (name == form.name) return std::string(form.label);
  return name.substr(0, limit);
}

}  // namespace

std::string LabelMode(std::string_view mode, std::string_view submode) {
  return ModeWithin(mode, submode, kLogModeMax);
}

std::string KeyMode(std::string_view mode, std::string_view submode) {
  return ModeWithin(mode, submode, kKeyModeMax);
}

}  // namespace torven::adif
