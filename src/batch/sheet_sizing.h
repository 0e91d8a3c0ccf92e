// The type of a batch's label sheets, sized by the labels of the run rather than by the fullest
// any run could print.
#pragma once

#include <functional>

#include "labels/fullest_label.h"
#include "model/label_settings.h"

namespace torven {

/// Sizes the type on the sheet port bound as port (none: nothing, and room is not asked) by the
/// fullest label of room() at label's settings, in place of the fullest any run could print: a
/// batch knows its labels before the first goes out.
void SizeSheetsBy(int port, const LabelSettings& label, const std::function<LabelRoom()>& room);

}  // namespace torven
