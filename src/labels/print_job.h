// The print job: from a contact to its label, handed to the label's output.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "labels/label_output.h"
#include "model/contact_entry.h"
#include "model/label_settings.h"
#include "model/printed_calls.h"
#include "model/user_profile.h"
#include "text/bounded_string.h"

namespace torven {

// What a label of the log's queue holds beyond its first contact.
struct LabelExtras {
  std::vector<ContactEntry> others;  // the label's further contacts, in the order printed
  std::string manager;               // the QSL manager's call; "" for none
  CardRequest request = CardRequest::kNone;
};

// What the print of one label reads: the contact, the operator and the label.
struct PrintSource {
  const ContactEntry& contact;
  const UserProfile& profile;
  const LabelSettings& label;
  const LabelExtras* extras = nullptr;  // none for a label of one contact as the form holds it
};

// What the print of one contact changes: the label's date and the list of printed calls.
struct PrintRecord {
  BoundedString<8>& labelDate;
  PrintedCalls& printed;
};

// The label contents of contact and profile, with date as the label's date.
LabelContent LabelContentOf(const ContactEntry& contact, const UserProfile& profile,
                            std::string_view date);

// The contacts of a label whose first is contact, dated firstDate: contact and the others of
// extras, in that order, each date dashed; dates holds their dates and must outlive the result.
// Empty without others.
std::vector<LabelContact> LabelContactsOf(const ContactEntry& contact, std::string_view firstDate,
                                          const LabelExtras& extras,
                                          std::vector<std::string>& dates);

// content with the manager, the request and contacts of extras (nullptr adds nothing).
void AddExtras(LabelContent& content, const LabelExtras* extras,
               std::span<const LabelContact> contacts);

// The size and rows of label.
LabelShape LabelShapeOf(const LabelSettings& label);

// Prints the label of source on output: the label's date follows the contact's (an empty date
// keeps the date of the label before), the call is recorded in printed once, then the label goes
// out with the extras' contacts, manager and request. A failed open, write or close ends the
// program with a run-time error.
void PrintLabelOn(LabelOutput& output, const PrintSource& source, PrintRecord record);

}  // namespace torven
