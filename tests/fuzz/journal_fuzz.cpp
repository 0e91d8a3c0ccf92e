// Reads arbitrary bytes as the journal beside a log: it is read whatever it holds, every card it
// names has its key, a card marked is never also in doubt nor in doubt twice, and a last line cut
// short by a crash changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "adif/log_journal.h"
#include "fuzz_scratch_folder.h"

namespace {

constexpr const char* kName = ".fuzz.adi.journal";
// A mark as a run writes it, without the line end that a crash kept from the disk.
constexpr std::string_view kCutMark = "M 20270101 B KEY Q1AA 20261220 1405 20M SSB";

void Require(bool holds) {
  if (!holds) std::abort();
}

torven::adif::JournalLeft Read(std::string_view text) {
  torven::fuzz::WriteScratchFile(kName, text);
  std::string error;
  std::optional<torven::adif::JournalLeft> left = torven::adif::PeekJournal(kName, error);
  Require(left.has_value() && error.empty());
  return *left;
}

bool SameContact(const torven::adif::JournalContact& a, const torven::adif::JournalContact& b) {
  return a.key == b.key && a.call == b.call && a.date == b.date && a.time == b.time &&
         a.band == b.band && a.mode == b.mode;
}

bool SameLeft(const torven::adif::JournalLeft& a, const torven::adif::JournalLeft& b) {
  if (a.marks.size() != b.marks.size() || a.inDoubt.size() != b.inDoubt.size()) return false;
  for (std::size_t i = 0; i < a.marks.size(); ++i)
    if (!SameContact(a.marks[i].contact, b.marks[i].contact) ||
        a.marks[i].settings.date != b.marks[i].settings.date ||
        a.marks[i].settings.via != b.marks[i].settings.via)
      return false;
  for (std::size_t i = 0; i < a.inDoubt.size(); ++i)
    if (!SameContact(a.inDoubt[i], b.inDoubt[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  torven::fuzz::FuzzScratchFolder scratch;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  torven::adif::JournalLeft left = Read(text);
  std::set<std::string> marked;
  for (const torven::adif::JournalMark& mark : left.marks) {
    Require(!mark.contact.key.empty());
    marked.insert(mark.contact.key);
  }
  std::set<std::string> doubted;
  for (const torven::adif::JournalContact& contact : left.inDoubt)
    Require(!contact.key.empty() && !marked.contains(contact.key) &&
            doubted.insert(contact.key).second);
  if (text.empty() || text.back() == '\n')
    Require(SameLeft(Read(std::string(text) + std::string(kCutMark)), left));
  return 0;
}
