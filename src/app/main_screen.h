// The main screen: the title panel and the seven framed panels, and the painters that refill them.
#pragma once

namespace torven {

// Single-line box with corners in current-window coordinates, in foreground colour.
void DrawBox(int x1, int y1, int x2, int y2, int colour);

// The whole main screen: boxes, titles and every panel's contents.
void DrawMainScreen();

// The TARGET and LABEL lines, with a port named on the command line also where the labels go.
void DrawSelectedPanel();
// The command keys and the names of the operator and label files.
void DrawCommandsPanel();
// The six label sizes with their hot letters.
void DrawLabelSizeList();
// The two output devices with their hot letters.
void DrawDeviceList();
// The operator's data as it goes on every label.
void DrawUserInfoPanel();

}  // namespace torven
