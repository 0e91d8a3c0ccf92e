// The short forms of the ADIF mode names that do not fit the mode column.
#include "adif/mode_name.h"

#include <array>

#include "model/contact_entry.h"
#include "platform/ascii_text.h"

namespace torven::adif {

namespace {

struct ShortForm {
  std::string_view name;
  std::string_view label;
};

// Every ADIF mode longer than the column, and the old modes that are now submodes of PSK.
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

}  // namespace

std::string LabelMode(std::string_view mode, std::string_view submode) {
  std::string sub = UpperCaseAscii(TrimmedAscii(submode));
  std::string main = UpperCaseAscii(TrimmedAscii(mode));
  std::string name = !sub.empty() && (sub.size() <= kModeMax || main.empty()) ? sub : main;
  for (std::string_view sideband : kSidebands)
    if (name == sideband) return std::string(kSideband);
  if (name.size() <= kModeMax) return name;
  for (const ShortForm& form : kShortForms)
    if (name == form.name) return std::string(form.label);
  return name.substr(0, kModeMax);
}

}  // namespace torven::adif
