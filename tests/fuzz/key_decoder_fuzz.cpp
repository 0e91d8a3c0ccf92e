// Feeds arbitrary curses results to the key decoder: every key it gives must be one the PC
// keyboard can produce.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/key_decoder.h"

namespace {

constexpr std::size_t kInputBytes = 5;           // one flag byte and a 32-bit value
constexpr std::uint8_t kLargestScanCode = 0x86;  // F12, the highest extended key of the PC

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const torven::RuntimeKeyCodes codes{600, 601};
  for (std::size_t at = 0; at + kInputBytes <= size; at += kInputBytes) {
    torven::CursesInput input;
    input.isKeyCode = (data[at] & 1) != 0;
    std::memcpy(&input.value, data + at + 1, sizeof input.value);
    std::optional<torven::KeyEvent> key = torven::DecodeKey(input, codes);
    if (!key) continue;
    bool ordinary = key->ch != 0 && key->scan == 0;
    bool extended = key->ch == 0 && key->scan != 0 && key->scan <= kLargestScanCode;
    if (!ordinary && !extended) std::abort();
  }
  return 0;
}
