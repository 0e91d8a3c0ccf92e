// Handing the state to the print job and the preview.
#include "app/label_job.h"

#include <string>
#include <vector>

#include "adif/band_figure.h"
#include "app/state.h"

namespace torven {

PrintSource CurrentPrintSource() {
  return PrintSource{State.Contact, State.Users.Profile,     State.Label,
                     State.Output,  State.Users.QslFileName, &State.QueuedExtras};
}

void ShowCurrentPreview(PreviewMode mode) {
  // F4 in the band field comes before the field is left: a band name shows as it will print.
  ContactEntry contact = State.Contact;
  contact.Band = adif::TypedBandFigure(contact.Band);
  LabelContent content = LabelContentOf(contact, State.Users.Profile, State.PreviewDate);
  std::vector<std::string> dates;
  std::vector<LabelContact> contacts =
      LabelContactsOf(contact, State.PreviewDate, State.QueuedExtras, dates);
  AddExtras(content, &State.QueuedExtras, contacts);
  ShowLabelPreview(mode, content, LabelShapeOf(State.Label), State.Label.UserFont);
}

void PrintLabel() {
  PrintLabel(State.QueuedExtras);
}

void PrintLabel(const LabelExtras& extras) {
  PrintSource source = CurrentPrintSource();
  source.extras = &extras;
  PrintLabel(source, PrintRecord{State.LabelDate, State.Printed});
}

}  // namespace torven
