// The last contact printed from the print question, kept for F1.
#pragma once

#include "model/contact_entry.h"

namespace torven {

/// Copies all six fields of contact into last.
void SaveLastContact(const ContactEntry& contact, ContactEntry& last);

/// Copies all six fields of last back into contact.
void RestoreLastContact(const ContactEntry& last, ContactEntry& contact);

}  // namespace torven
