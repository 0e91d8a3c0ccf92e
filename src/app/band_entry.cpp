// A band typed by its wavelength turned into the figure the label prints in Mc.
#include "app/band_entry.h"

#include <algorithm>
#include <string>

#include "adif/band_figure.h"
#include "app/contact_form.h"
#include "console/colours.h"
#include "console/console.h"
#include "model/screen_panels.h"

namespace torven {

void SettleTypedBand(int field, ContactEntry& contact) {
  std::string& band = ContactField(contact, field);
  if (&band != &contact.Band) return;
  std::string figure = adif::TypedBandFigure(band);
  if (figure == band) return;
  // Blanks cover what a shorter figure leaves of the name.
  std::string shown = figure + std::string(band.size() - std::min(band.size(), figure.size()), ' ');
  band = figure;
  SetBackground(kVariablePanel.background);
  SetWindow(kVariablePanel.Inner());
  SetForeground(kWhite);
  MoveCursor(kFieldValueColumn, field);
  WriteText(shown);
}

}  // namespace torven
