// Reads arbitrary bytes as the side file of a PDF target: a file accepted holds labels in rising
// places within its whole records, and a label appended after them reads back as the last one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_scratch_folder.h"
#include "sheets/escp_text.h"
#include "sheets/pdf_side_file.h"

namespace {

constexpr const char* kName = ".fuzz.pdf.torven";

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torven::fuzz::FuzzScratchFolder scratch;
  torven::fuzz::FuzzScratchFolder::Empty();
  torven::fuzz::WriteScratchFile(kName,
                                 std::string_view(reinterpret_cast<const char*>(data), size));
  torven::SideFileContents contents;
  bool exists = false;
  if (!torven::LoadSideFile(kName, contents, exists).empty()) {
    Require(contents.labels.empty());
    return 0;
  }
  Require(exists && contents.wholeLength <= size);
  int perPage = torven::PlacesPerPage(contents.layout.sheet);
  long previous = -1;
  for (const torven::PlacedLabel& placed : contents.labels) {
    long absolute = static_cast<long>(placed.slot.page) * perPage + placed.slot.place;
    Require(absolute > previous && placed.slot.place < perPage);
    previous = absolute;
  }
  // The next label goes after the last, as a continued run lays it.
  long next = previous + 1;
  torven::PlacedLabel added{{static_cast<int>(next / perPage), static_cast<int>(next % perPage)},
                            {},
                            {'W', '1', 'A', 'W', '\n'}};
  added.label = torven::InterpretEscp(added.escp);
  std::size_t labels = contents.labels.size();
  {
    torven::SideFile file;
    Require(file.Continue(kName, contents.wholeLength) == 0);
    Require(file.AppendLabel(added) == 0);
    Require(file.Close() == 0);
  }
  Require(torven::LoadSideFile(kName, contents, exists).empty());
  Require(contents.labels.size() == labels + 1 && contents.labels.back().slot == added.slot);
  return 0;
}
