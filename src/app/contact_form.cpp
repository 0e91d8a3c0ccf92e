// Drawing the contact form and finding its fields by row.
#include "app/contact_form.h"

#include <array>
#include <string_view>

#include "console/colours.h"
#include "console/console.h"
#include "model/screen_panels.h"

namespace torven {

namespace {

constexpr int kLabelColour = kWhite;
constexpr int kPlaceholderColour = kLightGrey;
constexpr char kLightShade = static_cast<char>(176);

struct FormField {
  std::string_view label;
  std::size_t max;
  std::string_view placeholder;  // empty: max light-shade cells
  std::string ContactEntry::*member;
};

// The order of the entries is the order of the form's rows: row n reads entry n - 1, and the
// command loop counts on the date being row 2. Each label is 13 characters long and written from
// column 2, so it ends just before kFieldValueColumn, 15; a longer one would be overwritten by its
// value.
constexpr std::array<FormField, kFieldCount> kFields{{
    {"HIS CALL  :  ", kHisCallMax, "", &ContactEntry::HisCall},
    {"DATE      :  ", kDateMax, "DDMMYY", &ContactEntry::Date},
    {"TIME(UTC) :  ", kTimeMax, "HHMM", &ContactEntry::Time},
    {"BAND(Mc)  :  ", kBandMax, "", &ContactEntry::Band},
    {"MODE      :  ", kModeMax, "", &ContactEntry::Mode},
    {"RS(T)     :  ", kRstMax, "", &ContactEntry::Rst},
}};

}  // namespace

// Returns a reference into contact, so the field editor changes the contact in place. Nothing
// checks n: 0 or 7 would index outside kFields.
std::string& ContactField(ContactEntry& contact, int n) {
  return contact.*kFields[n - 1].member;
}

std::size_t ContactFieldMax(int n) {
  return kFields[n - 1].max;
}

void DrawContactForm() {
  SetBackground(kVariablePanel.background);
  SetWindow(kVariablePanel.Inner());
  ClearWindow();
  for (int n = 1; n <= kFieldCount; ++n) {
    const FormField& field = kFields[n - 1];
    SetForeground(kLabelColour);
    MoveCursor(2, n);
    WriteText(field.label);
    SetForeground(kPlaceholderColour);
    WriteText(field.placeholder.empty() ? std::string(field.max, kLightShade)
                                        : std::string(field.placeholder));
  }
}

// Clears nothing, so cells past a short value keep what they showed, such as the placeholder's
// tail after DrawContactForm.
void ShowContactValues(const ContactEntry& contact) {
  SetBackground(kVariablePanel.background);
  SetWindow(kVariablePanel.Inner());
  SetForeground(kWhite);
  for (int n = 1; n <= kFieldCount; ++n) {
    MoveCursor(kFieldValueColumn, n);
    WriteText(contact.*kFields[n - 1].member);
  }
}

}  // namespace torven
