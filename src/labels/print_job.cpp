// The print job: the label's contents from the contact, the operator and the settings.
#include "labels/print_job.h"

#include <string>

namespace torven {

// Builds a label from a contact, the operator's profile and the label settings, and hands it to an
// output. PrintLabelOn drives the other functions: it brings the label date and the call list up
// to date, fills the content from them, adds any extras and sends the laid-out text with the
// printer's initialisation.
LabelContent LabelContentOf(const ContactEntry& contact, const UserProfile& profile,
                            std::string_view date) {
  return LabelContent{contact.HisCall, date,           contact.Time, contact.Band,
                      contact.Mode,    contact.Rst,    profile.Rig,  profile.Antenna,
                      profile.OwnName, profile.OwnCall};
}

LabelShape LabelShapeOf(const LabelSettings& label) {
  return LabelShape{label.LabelSize, label.UserRows, label.UserFont};
}

std::vector<LabelContact> LabelContactsOf(const ContactEntry& contact, std::string_view firstDate,
                                          const LabelExtras& extras,
                                          std::vector<std::string>& dates) {
  if (extras.others.empty()) return {};
  // Every date is stored before a contact refers to one, since a later push_back could reallocate
  // the vector and leave those references dangling.
  dates.assign(1, std::string(firstDate));
  for (const ContactEntry& other : extras.others) dates.push_back(DashedDate(other.Date));
  std::vector<LabelContact> contacts{
      {dates[0], contact.Time, contact.Band, contact.Mode, contact.Rst}};
  for (std::size_t i = 0; i < extras.others.size(); ++i) {
    const ContactEntry& other = extras.others[i];
    // Shifted by one because dates[0] belongs to the first contact: others[0] takes dates[1].
    contacts.push_back({dates[i + 1], other.Time, other.Band, other.Mode, other.Rst});
  }
  return contacts;
}

void AddExtras(LabelContent& content, const LabelExtras* extras,
               std::span<const LabelContact> contacts) {
  if (extras == nullptr) return;
  content.Manager = extras->manager;
  content.Request = extras->request;
  content.Contacts = contacts;
}

void PrintLabelOn(LabelOutput& output, const PrintSource& source, PrintRecord record) {
  // Must come before the content is built, which reads the date from the record.
  if (!source.contact.Date.empty()) record.labelDate = DashedDate(source.contact.Date);
  RecordPrintedCall(record.printed, source.contact.HisCall);
  LabelContent content = LabelContentOf(source.contact, source.profile, record.labelDate);
  // Declared out here so that both outlive the if: content keeps only a span over contacts, which
  // WriteLabel still reads below.
  std::vector<std::string> dates;
  std::vector<LabelContact> contacts;
  if (source.extras != nullptr)
    contacts = LabelContactsOf(source.contact, record.labelDate, *source.extras, dates);
  AddExtras(content, source.extras, contacts);
  output.Send(PrinterInitFor(source.label), WriteLabel(content, LabelShapeOf(source.label)));
}

}  // namespace torven
