// The contents of one ordinary label, shared by the tests of its layout, preview and printing.
#pragma once

#include "labels/label_layout.h"

namespace torven::testing {

// A contact with every field of the label filled.
inline const LabelContent kSampleLabel{.HisCall = "DL1ABC",
                                       .LabelDate = "12-03-94",
                                       .Time = "1405",
                                       .Band = "14",
                                       .Mode = "SSB",
                                       .Rst = "59",
                                       .Rig = "IC-735",
                                       .Antenna = "DIPOLE",
                                       .OwnName = "PETER",
                                       .OwnCall = "PA3XYZ"};

}  // namespace torven::testing
