// What the command line asks for, as the program and its batches take it: the folder to work in,
// printer port bindings, the log's queue, label sheets, --help and --version.
#pragma once

#include <array>
#include <string>

#include "devices/lpt_ports.h"
#include "model/label_settings.h"
#include "run/run_options.h"
#include "sheets/sheet_layout.h"

namespace torven {

struct Options {
  std::string folder;  // -C DIR: changed to before anything else; empty: stay
  std::array<std::string, kPrinterPorts> ports;  // targets of LPT1 and LPT2; empty where unbound
  std::array<bool, kPrinterPorts> portGiven{};   // the target came from the command line
  bool help = false;
  bool version = false;
  LogOptions log;
  std::string sheet;        // --sheet: a built-in sheet's name, a sheet file, or "list"
  std::string sheetStart;   // --start as typed; checked against the sheet
  std::string sheetOffset;  // --offset as typed ("X,Y" in millimetres)
  bool sheetOutline = false;
  SheetScale sheetScale = SheetScale::kFit;  // --sheet-scale fit|printer
  bool sheetScaleGiven = false;
  bool sheetReplace = false;  // --replace: a PDF target starts afresh, not continued or refused
  LineSpacing lineSpacing = LineSpacing::kEighthInch;  // --line-spacing 8|6
};

}  // namespace torven
