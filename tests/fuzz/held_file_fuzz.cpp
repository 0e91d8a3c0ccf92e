// Reads arbitrary bytes as the held file of a sheet queue: a file refused leaves no sheet, one
// accepted holds labels in rising places on each sheet, and what it holds written again reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_scratch_folder.h"
#include "sheets/held_labels.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

bool SameSheets(const std::vector<torven::HeldSheet>& a, const std::vector<torven::HeldSheet>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!torven::SameSheet(a[i].layout, b[i].layout) || a[i].labels.size() != b[i].labels.size())
      return false;
    for (std::size_t j = 0; j < a[i].labels.size(); ++j)
      if (!(a[i].labels[j].slot == b[i].labels[j].slot) ||
          a[i].labels[j].escp != b[i].labels[j].escp)
        return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torven::fuzz::FuzzScratchFolder scratch;
  const std::string name = torven::HeldFileName("fuzz");
  torven::fuzz::WriteScratchFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<torven::HeldSheet> sheets;
  if (!torven::LoadHeldFile(name, sheets).empty()) {
    Require(sheets.empty());
    return 0;
  }
  for (const torven::HeldSheet& sheet : sheets) {
    int perPage = torven::PlacesPerPage(sheet.layout.sheet);
    long previous = -1;
    for (const torven::PlacedLabel& placed : sheet.labels) {
      long absolute = static_cast<long>(placed.slot.page) * perPage + placed.slot.place;
      Require(placed.slot.place >= 0 && placed.slot.place < perPage && absolute > previous);
      previous = absolute;
    }
  }
  // The sheets as a run writes them again, every one among the earlier ones.
  torven::fuzz::WriteScratchFile(name, torven::HeldFileText(sheets, torven::SheetLayout{}, {}));
  std::vector<torven::HeldSheet> again;
  Require(torven::LoadHeldFile(name, again).empty() && SameSheets(again, sheets));
  return 0;
}
