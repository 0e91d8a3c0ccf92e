// The bound ports: made from the command line once, each looked at through its own type.
#include "binding/port_bindings.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "binding/sheet_binding.h"
#include "printers/capture_port.h"
#include "printers/port_binding.h"
#include "process/voice.h"

namespace torven {

// Ports with an empty target keep their null slots. The layout may be dereferenced in the sheet
// branch because PrintsOnSheets is false without one.
PortBindings::PortBindings(const BindingOptions& options, const std::optional<SheetLayout>& layout,
                           const FullestLabelBytes& fullest) {
  for (int number = 0; number < kPrinterPorts; ++number) {
    const std::string& target = options.ports[number];
    if (target.empty()) continue;
    if (PrintsOnSheets(target, options, layout)) {
      std::unique_ptr<SheetPort> port = MakeSheetPort(target, *layout, options.sheetReplace);
      if (fullest) port->SizeBy(fullest);
      BindSheets(number, std::move(port));
    } else {
      Bind(number, MakePrinterPort(target, options.portGiven[number] ? CaptureOrigin::kOperator
                                                                     : CaptureOrigin::kOwnFolder));
    }
  }
}

// Keeps the three arrays in step: owned_ holds the lifetime, while ports_ and sheets_ only point.
// The raw pointer is read before the move, which empties port. Clearing sheets_ matters when a
// plain port replaces a sheet port, since the old pointer would dangle once owned_ lets that port
// go.
void PortBindings::Bind(int number, std::unique_ptr<PrinterPort> port) {
  ports_[number] = port.get();
  sheets_[number] = nullptr;
  owned_[number] = std::move(port);
}

void PortBindings::BindSheets(int number, std::unique_ptr<SheetPort> port) {
  SheetPort* sheets = port.get();
  // Bind clears the sheets_ slot, so the typed pointer is saved before the move and stored only
  // afterwards.
  Bind(number, std::move(port));
  sheets_[number] = sheets;
}

void PortBindings::Lend(int number, PrinterPort& port) {
  // Destroys a port owned under this number and leaves owned_ empty, so the lent one is never
  // deleted here. Its sheets_ slot stays null, whatever its type.
  Bind(number, nullptr);
  ports_[number] = &port;
}

PrinterPort* PortBindings::Port(int number) const {
  return number >= 0 && number < kPrinterPorts ? ports_[number] : nullptr;
}

SheetPort* PortBindings::SheetsOn(int number) const {
  return number >= 0 && number < kPrinterPorts ? sheets_[number] : nullptr;
}

std::string PortBindings::FinishSheets() {
  std::string messages;
  for (SheetPort* sheets : sheets_)
    if (sheets != nullptr) messages += sheets->Finish();
  return messages;
}

void PortBindings::CatchUpSheets() {
  for (SheetPort* sheets : sheets_)
    if (sheets != nullptr) sheets->CatchUp();
}

void PortBindings::SizeSheetsBy(int number, const LabelSettings& label,
                                const std::function<LabelRoom()>& room) {
  // The init-capture calls room() right here, so what it refers to need only last for this call;
  // FullestLabel runs when the port calls the function, on copies of label and the room.
  if (SheetPort* sheets = SheetsOn(number))
    sheets->SizeBy([label, fullest = room()] { return FullestLabel(label, fullest); });
}

std::string PortBindings::SheetProblems() const {
  std::string problems;
  std::vector<std::string> targets;
  for (SheetPort* sheets : sheets_) {
    if (sheets == nullptr) continue;
    if (!sheets->Problem().empty()) problems += VoicedLine(sheets->Problem());
    // Each port would lay its own labels into the file, and the last to write it keep only its.
    std::string key = SheetTargetKey(sheets->Target());
    if (std::find(targets.begin(), targets.end(), key) != targets.end())
      problems +=
          VoicedLine(sheets->Target() +
                     ": both printer ports lay their labels into it; bind it to one of them");
    // Added after the search, so a port never matches itself; a clash is told once, at the second
    // port.
    targets.push_back(key);
  }
  return problems;
}

}  // namespace torven
