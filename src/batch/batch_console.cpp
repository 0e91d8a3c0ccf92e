// The printer check and progress line of the one-command prints.
#include "batch/batch_console.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "process/signals.h"
#include "process/voice.h"
#include "text/cp437.h"

namespace torven {

namespace {

constexpr char kStopAnswer = 'q';
constexpr std::size_t kProgressWidth = 40;  // clears what a longer line before left

// Waits for one byte of the operator's answer, or for a stop signal: the wake pipe holds the
// signal even when it came before the wait began, which a plain read of the input would miss.
// False at the end of the input, on a failed read and on a stop.
bool ReadAnswerByte(char& ch) {
  for (;;) {
    if (StopRequested()) return false;
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {WakeFd(), POLLIN, 0}}};
    nfds_t watched = WakeFd() >= 0 ? 2 : 1;
    if (poll(fds.data(), watched, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if ((fds[1].revents & POLLIN) != 0) {
      // The signals it names are acted on through StopRequested; the rest end no wait.
      std::array<char, 16> woken{};
      while (read(WakeFd(), woken.data(), woken.size()) > 0) {
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
    ssize_t got = read(STDIN_FILENO, &ch, 1);
    if (got < 0 && errno == EINTR) continue;
    return got == 1;
  }
}

// Reads the operator's answer at the printer prompt: true to try again, false to stop (q, the end
// of the input or a stop signal).
bool AskToTryAgain() {
  char ch = 0;
  bool first = true, stop = false;
  for (;;) {
    if (!ReadAnswerByte(ch)) {
      std::fputc('\n', stderr);  // no Enter ended the prompt's line
      return false;
    }
    if (ch == '\n') return !stop;
    if (first) stop = ch == kStopAnswer || ch == 'Q';
    first = false;
  }
}

}  // namespace

// The printer check before a label: waits, asking the operator, until the printer is ready.
bool WaitForPrinter(PrinterPort& port, std::string_view device) {
  for (;;) {
    std::uint8_t status = port.Status();
    if (status == kStatusReady) return true;
    // The port's own reason, which starts with its target, names what the operator can mend
    // before trying again: a printer file with another name, a FIFO that nobody reads.
    std::string failure = port.Failure();
    std::string state = std::string(NotReadyText(status));
    std::string said =
        failure.empty() ? "(" + port.Target() + ") is " + state : "is " + state + ": " + failure;
    std::string prompt = "\n" + Voiced("the printer on " + std::string(device) + " " + said +
                                       ". Enter tries again, q stops: ");
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);
    if (!AskToTryAgain()) return false;
  }
}

std::optional<OutputTarget> OutputOf(const LogOptions& log, const PortBindings& ports) {
  OutputTarget output;
  SelectPort(output, log.target == QueueTarget::kLpt2 ? 1 : 0);
  output.OutputKind = log.target == QueueTarget::kQslFile ? kToFile : kToPrinter;
  if (output.OutputKind == kToPrinter && ports.Port(output.BiosPort) == nullptr) {
    Say(output.PrinterDevice.str() + " is not bound: give --lpt2 TARGET");
    return std::nullopt;
  }
  return output;
}

Progress::Progress() : inPlace_(isatty(STDERR_FILENO) == 1) {}

void Progress::Show(std::size_t n, std::size_t total, std::string_view call, std::size_t contacts) {
  std::string line =
      "label " + std::to_string(n) + " of " + std::to_string(total) + "  " + Cp437ToUtf8(call);
  if (contacts > 1) line += "  (" + std::to_string(contacts) + " contacts)";
  if (inPlace_ && line.size() < kProgressWidth) line.resize(kProgressWidth, ' ');
  std::fprintf(stderr, inPlace_ ? "\r%s" : "%s\n", line.c_str());
  std::fflush(stderr);
  open_ = inPlace_;
}

void Progress::EndLine() {
  if (open_) std::fputc('\n', stderr);
  open_ = false;
}

}  // namespace torven
