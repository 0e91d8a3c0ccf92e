// The UTF-8 probe on the raw terminal, before the program takes it over for its screen.
#include "terminal/utf8_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

namespace torven {

namespace {

constexpr char kProbe[] = "\r\xC3\xA9";  // CR, then e acute: one cell on a UTF-8 terminal
constexpr int kColumnAfterOneCell = 2;   // 1-based column the cursor reports afterwards
constexpr int kColumnAfterTwoCells = 3;  // where two 8-bit characters leave it
constexpr int kAnswerTimeoutMs = 500;    // a terminal that answers at all answers at once
constexpr std::string_view kReportIntro = "\x1b[";
constexpr char kReportEnd = 'R';
constexpr char kReportSeparator = ';';
constexpr std::size_t kReadChunk = 64;

bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// The column of a cursor position report "ESC [ row ; column R" in input, and where the report
// starts and ends; 0 while there is none.
int ReportedColumn(const std::string& input, std::size_t& start, std::size_t& end) {
  for (std::size_t at = input.find(kReportIntro); at != std::string::npos;
       at = input.find(kReportIntro, at + 1)) {
    std::size_t pos = at + kReportIntro.size();
    int row = 0;
    int column = 0;
    bool separated = false;
    for (; pos < input.size(); ++pos) {
      char c = input[pos];
      if (c >= '0' && c <= '9') {
        int& number = separated ? column : row;
        number = number * 10 + (c - '0');
      } else if (c == kReportSeparator && !separated) {
        separated = true;
      } else {
        break;
      }
    }
    if (pos < input.size() && input[pos] == kReportEnd && separated && row > 0 && column > 0) {
      start = at;
      end = pos + 1;
      return column;
    }
  }
  return 0;
}

// Reads what the terminal sends until it reports the cursor or the time is up.
int AwaitColumn(std::string& typedAhead) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  std::string input;
  for (;;) {
    std::size_t start = 0;
    std::size_t end = 0;
    if (int column = ReportedColumn(input, start, end); column > 0) {
      typedAhead += input.substr(0, start) + input.substr(end);
      return column;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & POLLIN) == 0) break;
    std::array<char, kReadChunk> buffer{};
    ssize_t count = read(STDIN_FILENO, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    input.append(buffer.data(), static_cast<std::size_t>(count));
  }
  typedAhead += input;
  return 0;
}

}  // namespace

Utf8Answer ProbeUtf8(const char* cursorReport, const char* clearLine, std::string& typedAhead) {
  if (cursorReport == nullptr || clearLine == nullptr) return Utf8Answer::kUnknown;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return Utf8Answer::kUnknown;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return Utf8Answer::kUnknown;
  termios quiet = saved;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return Utf8Answer::kUnknown;
  int column = 0;
  if (WriteAll(kProbe) && WriteAll(cursorReport)) column = AwaitColumn(typedAhead);
  // The probe's character is erased; a terminal that takes no more output shows it, no harm.
  static_cast<void>(WriteAll("\r") && WriteAll(clearLine));
  static_cast<void>(tcsetattr(STDIN_FILENO, TCSANOW, &saved));  // as it was: it was just read
  if (column == kColumnAfterOneCell) return Utf8Answer::kYes;
  if (column == kColumnAfterTwoCells) return Utf8Answer::kNo;
  return Utf8Answer::kUnknown;
}

}  // namespace torven
