// Leaving the form's band field: a band typed by its name ("40M", "70CM") becomes its figure in Mc.
#pragma once

#include "model/contact_entry.h"

namespace torven {

/// When field is the band's row of the form and contact's band names an ADIF band, puts the band's
/// figure in its place and shows it in the field; any other field or text is left as it is.
void SettleTypedBand(int field, ContactEntry& contact);

}  // namespace torven
