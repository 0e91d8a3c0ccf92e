// The soak: thousands of random keys (every key the program knows, and others) typed at the real
// program with labels going to a capture printer and to ".QSL" files. It must keep answering,
// leave only whole labels, and give the terminal back whenever the exit question ends it. The
// number of keys comes from TORVEN_SOAK_KEYS (a short run by default).
#include <signal.h>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "started_session.h"
#include "still_screen.h"
#include "terminal_given_back.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

namespace fs = std::filesystem;
using torven::testing::ReadWholeFile;

constexpr int kDefaultKeys = 3000;
constexpr char kKeysVariable[] = "TORVEN_SOAK_KEYS";
constexpr std::size_t kKeysPerBurst = 25;
constexpr int kAnswerMs = 10000;  // most a burst of keys may keep the program busy
constexpr int kStopMs = 1500;
constexpr int kStillMs = 100;  // no change for this long: the program waits for more keys
constexpr char kCapture[] = "capture.prn";
constexpr std::string_view kInitPrefix =
    "\x1b@\x1b"
    "0";  // ESC @ ESC 0, then the font
constexpr std::string_view kLineEnd = "\r\n";

// Keys as a terminal sends them. Ctrl+C is left out: it is Ctrl+Break, which ends the program
// without the exit question.
constexpr std::array<std::string_view, 42> kSpecialKeys = {
    "\r",        "\r",        "\r",       "\x1b",         "\x1b",     "\x7f",     "\t",
    "\x1bOP",    "\x1bOQ",    "\x1bOR",   "\x1bOS",       "\x1b[15~", "\x1b[17~", "\x1b[18~",
    "\x1b[19~",  "\x1b[20~",  "\x1b[21~", "\x1b[A",       "\x1b[B",   "\x1b[C",   "\x1b[D",
    "\x1b[H",    "\x1b[F",    "\x1b[5~",  "\x1b[6~",      "\x1b[2~",  "\x1b[3~",  "\x1b[1;5C",
    "\x1b[1;5D", "\x1b[1;2A", "\x1b[23~", "\x1b[24~",     "\x1bOd",   "\x1b[Z",   "\x01",
    "\x1a",      "\x08",      "\xc3\xa9", "\xe2\x82\xac", "\x1b[99~", "\x1b\x1b", "\x1bx"};
// Whole steps, so that labels get printed and targets changed: a contact answered with yes, the
// FILE and the printer target, a repeat of the last label.
constexpr std::array<std::string_view, 5> kSteps = {"Q1AA\r120326\r1200\r14\rSSB\r59\rY",
                                                    "K2BB/P\r\r\r\r\r\rY", "\x1b[1;5CB\r",
                                                    "\x1b[1;5CA\r", "\x1bOP"};
constexpr std::string_view kTypedKeys =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ./!%-_*?:YYNN";

int KeysToType() {
  const char* text = getenv(kKeysVariable);
  int keys = text != nullptr ? std::atoi(text) : 0;
  return keys > 0 ? keys : kDefaultKeys;
}

// Every label in bytes starts with a printer initialisation (ESC @ and SI or DC2) and ends with
// a line end; initRest is what follows the three bytes before the label text ("\r\n" in a
// ".QSL" record). A printer initialisation alone, sent outside a label, is whole too. Adds the
// labels found to count.
void ExpectWholeLabels(const std::string& name, const std::string& bytes, std::string_view initRest,
                       int& count) {
  if (bytes.empty()) return;
  ASSERT_TRUE(bytes.starts_with(kInitPrefix)) << name;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t next = bytes.find(kInitPrefix, at + kInitPrefix.size());
    std::string_view label(bytes.data() + at,
                           (next == std::string::npos ? bytes.size() : next) - at);
    ASSERT_GE(label.size(), kInitPrefix.size() + 1) << name << " at " << at;
    char font = label[kInitPrefix.size()];
    EXPECT_TRUE(font == '\x0f' || font == '\x12') << name << " at " << at;
    std::string_view text = label.substr(kInitPrefix.size() + 1);
    bool initOnly = text.empty() && initRest.empty();
    if (!initOnly) {
      ++count;
      EXPECT_TRUE(text.starts_with(initRest)) << name << " at " << at;
      EXPECT_TRUE(text.ends_with(kLineEnd)) << name << " at " << at;
    }
    at = next == std::string::npos ? bytes.size() : next;
  }
}

TEST(SoakE2eTest, RandomKeysLeaveTheProgramAnsweringAndEveryLabelWhole) {
  TempFolder folder;
  std::optional<VtermSession> session;
  std::mt19937 random(20240612);
  const int keys = KeysToType();
  int exits = 0;
  ASSERT_TRUE(StartWithHomeUser(session, folder, {}, (folder.Path() / kCapture).string()));
  for (int typed = 0; typed < keys;) {
    std::string burst;
    for (std::size_t i = 0; i < kKeysPerBurst; ++i, ++typed) {
      unsigned pick = random() % 60;
      if (pick == 0)
        burst += kSteps[random() % kSteps.size()];
      else if (pick < 20)
        burst += kSpecialKeys[random() % kSpecialKeys.size()];
      else
        burst += kTypedKeys[random() % kTypedKeys.size()];
    }
    if (!session->Exited()) session->SendKeys(burst);
    ASSERT_TRUE(WaitForStillScreen(*session, kStillMs, kAnswerMs)) << "after key " << typed;
    if (!session->Exited()) continue;
    // Only the exit question ends the program here; the terminal must be the shell's again.
    ASSERT_EQ(session->WaitForExit(kAnswerMs), 0) << "after key " << typed << "\n"
                                                  << session->ScreenText();
    ExpectTerminalGivenBack(*session);
    ++exits;
    session.emplace(folder.Path(),
                    std::vector<std::string>{"--lpt1", (folder.Path() / kCapture).string()});
    ASSERT_TRUE(session->WaitForText("NEW FILE...", kStartMs));
  }
  // A program that still runs answers a stop at once, whatever it was doing.
  if (!session->Exited()) {
    session->SendSignal(SIGTERM);
    EXPECT_EQ(session->WaitForExit(kStopMs), 143) << session->ScreenText();
    ExpectTerminalGivenBack(*session);
  }
  int printed = 0;
  int filed = 0;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    std::string name = entry.path().filename();
    if (name == kCapture) ExpectWholeLabels(name, ReadWholeFile(entry.path()), "", printed);
    if (name.ends_with(".QSL"))
      ExpectWholeLabels(name, ReadWholeFile(entry.path()), kLineEnd, filed);
    EXPECT_NE(name.front(), '.') << "a temporary file was left: " << name;
  }
  std::cout << "soak: " << keys << " keys, " << exits << " exits through the exit question, "
            << printed << " labels printed, " << filed << " filed\n";
}

}  // namespace
}  // namespace torven::e2e
