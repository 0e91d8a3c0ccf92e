// Turning the state into a label for the preview and the print job.
#include "app/label_job.h"

#include "app/state.h"
#include "labels/label_preview.h"
#include "labels/print_job.h"
#include "records/printed_calls_view.h"

namespace torven {

LabelContent CurrentLabelContent(std::string_view date) {
  const ContactEntry& contact = State.Contact;
  const UserProfile& profile = State.Users.Profile;
  return LabelContent{contact.HisCall, date,           contact.Time, contact.Band,
                      contact.Mode,    contact.Rst,    profile.Rig,  profile.Antenna,
                      profile.OwnName, profile.OwnCall};
}

LabelShape CurrentLabelShape() {
  return LabelShape{State.Label.LabelSize, State.Label.UserRows};
}

void ShowCurrentPreview(PreviewMode mode) {
  ShowLabelPreview(mode, CurrentLabelContent(State.PreviewDate), CurrentLabelShape(),
                   State.Label.UserFont);
}

void PrintLabel() {
  // An empty date keeps the date of the label before.
  if (!State.Contact.Date.empty()) State.LabelDate = DashedDate(State.Contact.Date);
  RecordPrintedCall(State.Printed, State.Contact.HisCall);
  const OutputTarget& output = State.Output;
  SendLabel(LabelJob{CurrentLabelContent(State.LabelDate), CurrentLabelShape(),
                     State.Label.PrinterInit, output.OutputKind == kToFile, output.BiosPort,
                     output.PrinterDevice, State.Users.QslFileName});
}

}  // namespace torven
