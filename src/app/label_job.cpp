// Handing the state to the print job and the preview.
#include "app/label_job.h"

#include "adif/band_figure.h"
#include "app/state.h"

namespace torven {

PrintSource CurrentPrintSource() {
  return PrintSource{State.Contact, State.Users.Profile, State.Label, State.Output,
                     State.Users.QslFileName};
}

void ShowCurrentPreview(PreviewMode mode) {
  // F4 in the band field comes before the field is left: a band name shows as it will print.
  ContactEntry contact = State.Contact;
  contact.Band = adif::TypedBandFigure(contact.Band);
  ShowLabelPreview(mode, LabelContentOf(contact, State.Users.Profile, State.PreviewDate),
                   LabelShapeOf(State.Label), State.Label.UserFont);
}

void PrintLabel() {
  PrintLabel(CurrentPrintSource(), PrintRecord{State.LabelDate, State.Printed});
}

}  // namespace torven
