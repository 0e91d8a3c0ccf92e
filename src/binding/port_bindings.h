// The printer ports of the run, from the command line's binding to the byte: one owner for the
// form and the batches, the sheet ports kept by their own type beside them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "binding/binding_options.h"
#include "devices/lpt_ports.h"
#include "devices/printer_port.h"
#include "labels/fullest_label.h"
#include "model/label_settings.h"
#include "sheets/sheet_layout.h"
#include "sheets/sheet_port.h"

namespace torven {

class PortBindings {
 public:
  // No port bound.
  PortBindings() = default;
  // The port of each target of options: a sheet port where it prints on the sheets of layout,
  // sized by fullest unless that is empty (labels printed as they were made), else the port of
  // its kind, held to the folder's rules for a target the command line did not give.
  PortBindings(const BindingOptions& options, const std::optional<SheetLayout>& layout,
               const FullestLabelBytes& fullest);
  PortBindings(const PortBindings&) = delete;
  PortBindings& operator=(const PortBindings&) = delete;
  PortBindings(PortBindings&&) = default;
  PortBindings& operator=(PortBindings&&) = default;
  ~PortBindings() = default;

  // Binds port as BIOS port number (0 LPT1, 1 LPT2); null unbinds it.
  void Bind(int number, std::unique_ptr<PrinterPort> port);
  void BindSheets(int number, std::unique_ptr<SheetPort> port);
  // Binds a port that its maker keeps alive for as long as the bindings are used.
  void Lend(int number, PrinterPort& port);

  // The port bound as number, or null.
  PrinterPort* Port(int number) const;
  // The sheet port bound as number, or null when it prints on no sheets.
  SheetPort* SheetsOn(int number) const;
  // Every port by number, null where none is bound.
  std::array<PrinterPort*, kPrinterPorts> Ports() const { return ports_; }

  // Sends what the sheet ports still hold, partly filled pages included; the messages for the
  // user about what could not go out (and where it was kept), "" when everything went out.
  std::string FinishSheets();
  // Brings the sheets up to date with every label out, for the operator who may look at them
  // while the program waits.
  void CatchUpSheets();
  // Sizes the type on the sheet port bound as number (none: nothing, and room is not asked) by
  // the fullest label of room() at label's settings, in place of the fullest any run could print:
  // a batch knows its labels before the first goes out.
  void SizeSheetsBy(int number, const LabelSettings& label, const std::function<LabelRoom()>& room);
  // Why the sheet ports refuse to print, one "torven: " line each; "" when none does.
  std::string SheetProblems() const;

 private:
  std::array<std::unique_ptr<PrinterPort>, kPrinterPorts> owned_;
  std::array<PrinterPort*, kPrinterPorts> ports_{};
  std::array<SheetPort*, kPrinterPorts> sheets_{};
};

}  // namespace torven
