// The print job: from a contact to its label on the printer or in the ".QSL" file, with the
// printer status check, the printer initialisation and the beep.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "model/contact_entry.h"
#include "model/label_settings.h"
#include "model/printed_calls.h"
#include "model/user_profile.h"
#include "text/bounded_string.h"

namespace torven {

// Everything the output step of one label needs; the views must outlive the SendLabel call.
struct LabelJob {
  LabelContent content;
  LabelShape shape;
  std::string_view printerInit;    // ESC @, ESC 0 unless at 6 lpi, SI or DC2
  bool toFile;                     // the ".QSL" file, else the printer
  int biosPort;                    // 0 LPT1, 1 LPT2; pairs with printerDevice
  std::string_view printerDevice;  // "LPT1" or "LPT2"
  std::string_view qslFileName;    // an existing ".QSL" file of the current folder
};

// What a label of the log's queue holds beyond its first contact.
struct LabelExtras {
  std::vector<ContactEntry> others;  // the label's further contacts, in the order printed
  std::string manager;               // the QSL manager's call; "" for none
  CardRequest request = CardRequest::kNone;
};

// What the print of one label reads: the contact, the operator, the label and the target.
struct PrintSource {
  const ContactEntry& contact;
  const UserProfile& profile;
  const LabelSettings& label;
  const OutputTarget& output;
  std::string_view qslFileName;         // an existing ".QSL" file of the current folder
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

// Prints the label of source on its target: the label's date follows the contact's (an empty
// date keeps the date of the label before), the call is recorded in printed once, then the label
// goes out with the extras' contacts, manager and request. A failed open, write or close ends the
// program with a run-time error.
void PrintLabel(const PrintSource& source, PrintRecord record);

// Checks the printer on biosPort up to three times, each check followed by a 200 Hz tone of
// 100 ms, until it is ready; printerError keeps the last answer. A printer still not ready after
// the third check ends the program with "Program terminated - printer error !" on the screen,
// code 1, and why (the port's reason, else its status) on stderr once the terminal is restored.
void CheckPrinterOrEnd(int biosPort, bool& printerError);

// Whether the printer on biosPort is ready: status 90h exactly. When it is not, shows the
// " Printer error - " box and waits for ESC before returning false.
bool CheckPrinter(int biosPort);

// Hands each byte of printerInit to the printer on biosPort; the status it reports is not looked
// at, but a byte that cannot be handed over at all ends the program with a run-time error.
void SendPrinterInit(std::string_view printerInit, int biosPort);

// Sends a label already written to the printer on biosPort as a printed label goes: printerInit
// through the BIOS, then label through printerDevice, which names the same printer. A failed
// open, write or close ends the program with a run-time error.
void SendToPrinter(std::string_view printerInit, std::string_view label, int biosPort,
                   std::string_view printerDevice);

// Sounds 400 Hz for 200 ms.
void Beep();

// Sends the label of job to its target: the printer gets the initialisation through the BIOS and
// the label through the DOS device; the file gets the initialisation line and the label appended,
// then a beep. A failed open, write or close ends the program with a run-time error.
void SendLabel(const LabelJob& job);

}  // namespace torven
