// The program's state.
#include "app/state.h"

namespace torven {

AppState State;

void ResetState() {
  State = AppState{};
}

}  // namespace torven
