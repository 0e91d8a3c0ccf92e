// Feeds arbitrary terminal input, split at arbitrary points, to the key decoder: every key it
// gives must be one the PC keyboard can produce, and nothing may stay pending after a flush.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "devices/keyboard_codes.h"
#include "terminal/key_decoder.h"

namespace {

constexpr std::uint8_t kLargestScanCode = 0x86;  // F12, the highest extended key of the PC
constexpr std::uint8_t kDelete = 0x7F;

void Check(const std::vector<torven::DecodedKey>& keys) {
  for (const torven::DecodedKey& decoded : keys) {
    if (!decoded.key) continue;
    const torven::KeyEvent& key = *decoded.key;
    bool ordinary = key.ch != 0 && key.scan == 0 && key.ch != kDelete;
    bool extended = key.ch == 0 && key.scan != 0 && key.scan <= kLargestScanCode;
    if (!ordinary && !extended) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the input is cut into reads, and whether a terminfo entry and an
  // 8-bit character set take part.
  std::uint8_t control = data[0];
  std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<torven::KeySequence> known;
  if (control & 1) known = {{"\x1bOt", {0, torven::kScanF5}}, {"\x1b[", {0, torven::kScanF1}}};
  std::optional<torven::HighByteCharacters> highBytes;
  if (control & 2) {
    highBytes.emplace();
    for (std::size_t i = 0; i < highBytes->size(); ++i) (*highBytes)[i] = 0x80 + i;
  }
  torven::KeyDecoder decoder(known, highBytes);
  std::size_t piece = (control >> 2) + 1;
  std::vector<torven::DecodedKey> keys;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    decoder.Feed(input.substr(at, piece), keys);
    Check(keys);
    keys.clear();
  }
  decoder.Flush(keys);
  Check(keys);
  if (decoder.Pending()) std::abort();
  return 0;
}
