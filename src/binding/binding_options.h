// What the command line says of the printer ports: their targets and the label sheets.
#pragma once

#include <array>
#include <string>

#include "devices/lpt_ports.h"
#include "sheets/sheet_layout.h"

namespace torven {

struct BindingOptions {
  std::array<std::string, kPrinterPorts> ports;  // targets of LPT1 and LPT2; empty where unbound
  std::array<bool, kPrinterPorts> portGiven{};   // the target came from the command line
  std::string sheet;        // --sheet: a built-in sheet's name, a sheet file, or "list"
  std::string sheetStart;   // --start as typed; checked against the sheet
  std::string sheetOffset;  // --offset as typed ("X,Y" in millimetres)
  bool sheetOutline = false;
  SheetScale sheetScale = SheetScale::kFit;  // --sheet-scale fit|printer
  bool sheetScaleGiven = false;
  bool sheetReplace = false;  // --replace: a PDF target starts afresh, not continued or refused
};

}  // namespace torven
