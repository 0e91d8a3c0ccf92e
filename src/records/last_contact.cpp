// Keeping and restoring the last contact.
#include "records/last_contact.h"

namespace torven {

void SaveLastContact(const ContactEntry& contact, ContactEntry& last) {
  last = contact;
}

void RestoreLastContact(const ContactEntry& last, ContactEntry& contact) {
  contact = last;
}

}  // namespace torven
