// The label-size menu with its rows and font sub-menus, and the printing-device menu with its
// port sub-menu.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "model/label_settings.h"

namespace torven {

/// Runs the size menu on the label-size panel and, when size F is the result (also after ESC),
/// the rows and font menus; ESC in any menu keeps its setting. Leaves the screen as it found it,
/// the keyboard buffer empty and the background colour blue. The line spacing is not touched.
void ChooseLabelSize(LabelSettings& label);

/// Runs the device menu on the device panel. The file as target makes sure qslFileName exists;
/// the printer with more than one port installed offers the port menu and then hands the
/// operation's name to probe, which opens and closes the chosen printer once. A failing file or
/// printer operation ends the program.
void ChoosePrintingDevice(OutputTarget& output, std::uint8_t printersInstalled,
                          std::string_view qslFileName,
                          const std::function<void(std::string_view where)>& probe);

}  // namespace torven
