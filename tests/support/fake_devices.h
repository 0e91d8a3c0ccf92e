// The test front end: scripted keys, virtual time, recorded tones and pauses, and printer ports
// that keep what they are sent. Making a FakeDevices makes every console call use it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "devices/devices.h"
#include "support/key_script.h"

namespace torven::testing {

// Thrown when the program waits for a key and the script has none left.
struct KeysExhausted {};

struct ToneRecord {
  std::uint16_t hz;
  std::uint64_t startMs;
  std::uint64_t durationMs;  // until ToneOff
  friend bool operator==(const ToneRecord&, const ToneRecord&) = default;
};

class FakePrinterPort : public PrinterPort {
 public:
  std::uint8_t status = kStatusReady;
  std::string biosBytes;    // bytes handed over one at a time through the BIOS
  std::string deviceBytes;  // bytes written to the device file
  int openError = 0;        // errno to fail Open with
  int writeError = 0;       // errno to fail Write with
  int opens = 0;
  int abandons = 0;  // jobs given up after a failure or a stop
  bool open = false;

  std::uint8_t Status() override { return status; }
  int PrintByte(std::uint8_t byte) override;
  int Open() override;
  int Write(std::span<const std::uint8_t> bytes) override;
  int Close() override;
  void Abandon() override;
  std::string Target() const override { return "fake printer"; }
};

class FakeDevices : public Terminal, public Clock, public Speaker {
 public:
  // Installs these devices as the terminal, the clock and the speaker.
  FakeDevices();
  ~FakeDevices() override;

  // Keys that are waiting now: text typed one character at a time, or keys by name (see
  // key_script.h).
  void Type(std::string_view text);
  void Press(KeyEvent key);
  void Press(const KeyScript& keys);
  // A key that arrives at a virtual time (milliseconds since the fake was made).
  void PressAt(std::uint64_t ms, KeyEvent key);
  std::size_t KeysLeft() const { return keys_.size(); }

  std::uint64_t Now() const { return now_; }
  const std::vector<std::uint32_t>& Sleeps() const { return sleeps_; }
  const std::vector<ToneRecord>& Tones() const { return tones_; }
  const CursorState& ShownCursor() const { return shownCursor_; }
  int Shows() const { return shows_; }

  void Show(const CellGrid& grid, const CursorState& cursor) override;
  KeyEvent ReadKey() override;
  bool KeyReady() override;
  void Sleep(std::uint32_t ms) override;
  void Tone(std::uint16_t hz) override;
  void ToneOff() override;

 private:
  struct Scheduled {
    std::uint64_t at;
    KeyEvent key;
  };
  std::deque<Scheduled> keys_;
  std::uint64_t now_ = 0;
  std::vector<std::uint32_t> sleeps_;
  std::vector<ToneRecord> tones_;
  bool toneOn_ = false;
  CursorState shownCursor_;
  int shows_ = 0;
};

}  // namespace torven::testing
