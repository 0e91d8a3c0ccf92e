// Handing the state to the print job and the preview.
#include "app/label_job.h"

#include "app/state.h"

namespace torven {

PrintSource CurrentPrintSource() {
  return PrintSource{State.Contact, State.Users.Profile, State.Label, State.Output,
                     State.Users.QslFileName};
}

void ShowCurrentPreview(PreviewMode mode) {
  ShowLabelPreview(mode, LabelContentOf(State.Contact, State.Users.Profile, State.PreviewDate),
                   LabelShapeOf(State.Label), State.Label.UserFont);
}

void PrintLabel() {
  PrintLabel(CurrentPrintSource(), PrintRecord{State.LabelDate, State.Printed});
}

}  // namespace torven
