// From a log record to the six fields of the contact form, in code page 437 as the form holds
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adif/adif_reader.h"
#include "model/contact_entry.h"

namespace torven::adif {

// A record's contact, or why it cannot make a label.
struct MappedContact {
  std::optional<ContactEntry> entry;
  std::string problem;  // code page 437; empty when entry is there
};

/// The call as a label shows it: trimmed, upper case, Ø and ø read as 0, in code page 437; nullopt
/// when it holds a character code page 437 lacks. It is not cut.
std::optional<std::string> LabelCall(std::string_view value);

/// The contact of a record's fields: call (never cut: longer than the field is a problem), date
/// DDMMYY, time HHMM, band from FREQ or BAND (a band in metres without its unit read as that
/// band), mode, report given. A record without a usable CALL (a control character in it, even
/// NUL, makes it unusable), QSO_DATE or TIME_ON gives a problem; band, mode and report are left
/// empty when unusable.
MappedContact MapToContact(const AdifFields& record);

/// Why the contact MapToContact made of a record's fields cannot go on a card to be sent: its call
/// is no call sign (IsCallSign), neither FREQ nor BAND gives a band, or there is no mode; "" when
/// it can.
std::string UnsendableReason(const AdifFields& record, const ContactEntry& entry);

/// The record's mode as a contact's key holds it (KeyMode of its MODE and SUBMODE).
std::string ContactKeyMode(const AdifFields& record);

}  // namespace torven::adif
