// Finds the port targets that can never work, so that they are refused before the screen starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torven {

// Why target can never take a label: a capture file that is a folder or lies in a folder that is
// missing, or a CUPS queue that the server reports as unknown. nullopt for every other target,
// also for a device node or a CUPS server that cannot be reached now (switched off, unplugged).
std::optional<std::string> PortTargetProblem(std::string_view target);

}  // namespace torven
