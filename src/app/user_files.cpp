// Choosing the operator file.
#include "app/user_files.h"

#include "app/main_screen.h"
#include "app/state.h"
#include "platform/dir_search.h"
#include "records/user_file.h"
#include "records/user_file_choice.h"

namespace torven {

void ChooseUserFileAtStartUp() {
  ScanUserFiles(State.Users);
  ChooseUserFile(State.Users, State.Output.OutputKind, true);
}

void ChangeUserFile(bool reload) {
  ScanUserFiles(State.Users);
  ChooseUserFile(State.Users, State.Output.OutputKind, false);
  // Data typed in for a new file that was not saved has no file to reload: it stays in use.
  if (reload && !FileLookup(State.Users.UserFileName).empty()) LoadUserFile(State.Users);
  DrawCommandsPanel();
  DrawUserInfoPanel();
}

}  // namespace torven
