// The label output a target names: its printer port or the operator's ".QSL" file.
#pragma once

#include <memory>
#include <string_view>

#include "devices/printer_port.h"
#include "labels/label_output.h"
#include "model/label_settings.h"

namespace torven {

// The output of target: the ".QSL" file qslFileName when it goes to the file, else port, the
// printer bound to the target's port row (null: none is).
std::unique_ptr<LabelOutput> OutputOfTarget(const OutputTarget& target, PrinterPort* port,
                                            std::string_view qslFileName);

}  // namespace torven
