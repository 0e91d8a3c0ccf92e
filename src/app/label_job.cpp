// Handing the state to the print job, the preview and the probe of the chosen printer.
#include "app/label_job.h"

#include <memory>
#include <string>
#include <vector>

#include "adif/band_figure.h"
#include "app/state.h"
#include "binding/port_bindings.h"
#include "labels/port_output.h"
#include "labels/target_output.h"

namespace torven {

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

void PrintFormLabel() {
  PrintFormContactWith(State.QueuedExtras);
}

void PrintFormContactWith(const LabelExtras& extras) {
  std::unique_ptr<LabelOutput> output =
      OutputOfTarget(State.Output, ChosenPort(), State.Users.QslFileName);
  PrintLabelOn(*output, PrintSource{State.Contact, State.Users.Profile, State.Label, &extras},
               PrintRecord{State.LabelDate, State.Printed});
}

PrinterPort* ChosenPort() {
  return State.Ports->Port(State.Output.PortChoice);
}

void ProbeChosenPort(std::string_view where) {
  ProbePort(ChosenPort(), State.Output.PortChoice, where);
}

}  // namespace torven
