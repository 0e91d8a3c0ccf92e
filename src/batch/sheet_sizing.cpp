// Sizing a bound sheet port's type by the fullest label of a batch.
#include "batch/sheet_sizing.h"

#include "devices/devices.h"
#include "sheets/sheet_port.h"

namespace torven {

void SizeSheetsBy(int port, const LabelSettings& label, const std::function<LabelRoom()>& room) {
  if (auto* sheets = dynamic_cast<SheetPort*>(BoundPort(port)))
    sheets->SizeBy([label, fullest = room()] { return FullestLabel(label, fullest); });
}

}  // namespace torven
