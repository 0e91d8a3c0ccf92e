// The whole state of the program, in one place. Every other subsystem is handed the parts it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/log_queue.h"
#include "entry/editor_state.h"
#include "labels/print_job.h"
#include "model/contact_entry.h"
#include "model/label_settings.h"
#include "model/printed_calls.h"
#include "model/user_profile.h"
#include "text/bounded_string.h"

namespace torven {

class PortBindings;

// Every member starts at zero, false or empty; start-up sets the defaults.
struct AppState {
  ContactEntry Contact;      // being typed in the form
  ContactEntry LastContact;  // last printed through the print question; F1 prints it again
  LabelExtras QueuedExtras;  // what the queue's label in the form holds beyond Contact
  LabelExtras LastExtras;    // what the label of LastContact held beyond it
  BoundedString<8> LabelDate;
  BoundedString<8> PreviewDate;
  UserFiles Users;  // UserProfile, UserFileName, QslFileName, UserFileSaved, UserFileChoice
  LabelSettings Label;
  OutputTarget Output;
  std::uint8_t PrintersInstalled = 0;
  PrintedCalls Printed;
  bool PrinterError = false;
  EditorState Editor;
  std::uint8_t LastPrintedRows = 0;
  std::unique_ptr<LogQueue> Log;  // with --adif only
  std::string UserAtStart;        // --user NAME: NAME.USR taken at start, without the menu
  bool PortsNamed = false;        // --lpt1, --lpt2 or --sheet: the panel says where labels go
  PortBindings* Ports = nullptr;  // the bound ports, which main owns
};

extern AppState State;

// Back to the zero state of program start.
void ResetState();

}  // namespace torven
