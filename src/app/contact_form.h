// The contact form in the VARIABLE panel: six fields with their labels and placeholders.
#pragma once

#include <cstddef>
#include <string>

#include "model/contact_entry.h"

namespace torven {

inline constexpr int kFieldCount = 6;
inline constexpr int kFieldValueColumn = 15;  // window column where every field's value starts

// The field on form row n (1 to 6) of a contact, and its maximum length.
std::string& ContactField(ContactEntry& contact, int n);
std::size_t ContactFieldMax(int n);

// Labels in white and placeholders in light grey on blue; ends with foreground 7.
void DrawContactForm();

// Writes the six values of contact into the form's value cells in white, as if typed there.
void ShowContactValues(const ContactEntry& contact);

}  // namespace torven
