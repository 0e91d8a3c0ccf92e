// The PC speaker: a tone starts at a frequency and sounds until it is switched off.
#pragma once

#include <cstdint>

namespace torven {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(std::uint16_t hz) = 0;
  virtual void ToneOff() = 0;
};

}  // namespace torven
