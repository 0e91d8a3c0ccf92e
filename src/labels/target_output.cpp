// The choice between the two label outputs.
#include "labels/target_output.h"

#include "labels/port_output.h"
#include "labels/qsl_file_output.h"

namespace torven {

// Chooses where labels go from the target's kind and gives the caller ownership of the new output.
std::unique_ptr<LabelOutput> OutputOfTarget(const OutputTarget& target, PrinterPort* port,
                                            std::string_view qslFileName) {
  if (target.OutputKind == kToFile) return std::make_unique<QslFileOutput>(qslFileName);
  // A null port passes here and ends the program at the first Send.
  return std::make_unique<PortOutput>(port, target.PortChoice);
}

}  // namespace torven
