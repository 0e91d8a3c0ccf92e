// The test front end.
#include "support/fake_devices.h"

#include <cerrno>

namespace torven::testing {

int FakePrinterPort::PrintByte(std::uint8_t byte) {
  biosBytes += static_cast<char>(byte);
  return 0;
}

// A refused open returns before the count, so opens holds successes only.
int FakePrinterPort::Open() {
  if (openError != 0) return openError;
  ++opens;
  open = true;
  return 0;
}

int FakePrinterPort::Write(std::span<const std::uint8_t> bytes) {
  if (!open) return EBADF;
  if (writeError != 0) return writeError;
  deviceBytes.append(bytes.begin(), bytes.end());
  return 0;
}

int FakePrinterPort::Close() {
  if (!open) return EBADF;
  open = false;
  return 0;
}

// Counts even when the port is not open, where Close would give EBADF.
void FakePrinterPort::Abandon() {
  ++abandons;
  open = false;
}

FakeDevices::FakeDevices() {
  InstallDevices(Devices{this, this, this});
}

FakeDevices::~FakeDevices() {
  InstallDevices(Devices{});
}

void FakeDevices::Type(std::string_view text) {
  Press(Keys(text));
}

// Stamped with the current time, so it is ready once the keys queued before it are read.
void FakeDevices::Press(KeyEvent key) {
  keys_.push_back({now_, key});
}

void FakeDevices::Press(const KeyScript& keys) {
  for (KeyEvent key : keys) Press(key);
}

void FakeDevices::PressAt(std::uint64_t ms, KeyEvent key) {
  keys_.push_back({ms, key});
}

void FakeDevices::Show(const CellGrid&, const CursorState& cursor) {
  shownCursor_ = cursor;
  ++shows_;
}

// Keys leave in queue order, not by time. At 200 ms, a key due at 500 moves the clock to 500; one
// due at 100 leaves it at 200.
KeyEvent FakeDevices::ReadKey() {
  if (keys_.empty()) throw KeysExhausted{};
  Scheduled next = keys_.front();
  keys_.pop_front();
  if (next.at > now_) now_ = next.at;  // the wait lasts until the key arrives
  return next.key;
}

bool FakeDevices::KeyReady() {
  return !keys_.empty() && keys_.front().at <= now_;
}

void FakeDevices::Sleep(std::uint32_t ms) {
  sleeps_.push_back(ms);
  now_ += ms;
}

// Ends a sounding tone first, while its record is still the last one.
void FakeDevices::Tone(std::uint16_t hz) {
  ToneOff();
  tones_.push_back({hz, now_, 0});
  toneOn_ = true;
}

// Does nothing in silence, so a finished tone keeps its duration.
void FakeDevices::ToneOff() {
  if (!toneOn_) return;
  tones_.back().durationMs = now_ - tones_.back().startMs;
  toneOn_ = false;
}

}  // namespace torven::testing
