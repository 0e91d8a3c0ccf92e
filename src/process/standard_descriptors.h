// The standard descriptors made sure of before the program opens anything.
#pragma once

namespace torven {

/// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null (0 for reading, 1 and 2 for
/// writing); false when one cannot be opened, which leaves nothing to report through.
bool StandardDescriptorsOpen();

}  // namespace torven
