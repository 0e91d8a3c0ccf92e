// Two runs of the real program at once, each printing the queue of its own log into one ".QSL"
// file or one capture file of the same folder: every label of both runs is there, whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "labels/label_layout.h"
#include "model/label_settings.h"
#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr int kLabelsPerRun = 300;  // enough for the two runs' writes to meet
constexpr char kInitCondensed[] =
    "\x1b@\x1b"
    "0\x0f";  // size A
constexpr char kLineEnd[] = "\r\n";
const std::string kHeader = "Exported by hand\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";

// A run's log and the calls of its queued contacts, which no other run's labels share.
struct Run {
  const char* log;
  const char* callPrefix;
};
constexpr std::array<Run, 2> kRuns = {{{"a.adi", "QA"}, {"b.adi", "QB"}}};

std::string Call(const Run& run, int n) {
  return run.callPrefix + std::to_string(n + 1) + "K";  // a letter after the digits: a call sign
}

// kLabelsPerRun queued contacts, alike but for their calls.
std::string LogOf(const Run& run) {
  std::string log = kHeader;
  for (int n = 0; n < kLabelsPerRun; ++n) {
    std::string call = Call(run, n);
    log += "<CALL:" + std::to_string(call.size()) + ">" + call +
           "<QSO_DATE:8>20261221<TIME_ON:4>0930<BAND:3>40m<MODE:3>USB<RST_SENT:2>59"
           "<QSL_SENT:1>R<EOR>\r\n";
  }
  return log;
}

// The run's labels of size A as the file gets them, each after the initialisation (and, in a
// ".QSL" file, the line end that makes it a line of its own).
std::vector<std::string> RecordsOf(const Run& run, std::string_view afterInit) {
  const std::string date = DashedDate("211226");
  std::vector<std::string> records;
  for (int n = 0; n < kLabelsPerRun; ++n) {
    std::string call = Call(run, n);
    LabelContent content{call, date,      "0930",   "7",   "SSB",
                         "59", "IC-7300", "DIPOLE", "Ann", "DL1ABC"};
    records.push_back(kInitCondensed + std::string(afterInit) +
                      WriteLabel(content, LabelShape{kSizeA, kDefaultUserRows}));
  }
  return records;
}

// Whether file is the records of both runs, each whole, each run's in its order, however the two
// runs' records alternate.
::testing::AssertionResult IsBothRunsWhole(std::string_view file,
                                           const std::array<std::vector<std::string>, 2>& runs) {
  std::array<std::size_t, 2> next{};
  std::size_t at = 0;
  while (at < file.size()) {
    bool matched = false;
    for (std::size_t r = 0; r < runs.size() && !matched; ++r) {
      if (next[r] == runs[r].size()) continue;
      const std::string& record = runs[r][next[r]];
      if (file.substr(at, record.size()) != record) continue;
      at += record.size();
      ++next[r];
      matched = true;
    }
    if (!matched)
      return ::testing::AssertionFailure()
             << "at byte " << at << " neither run's next label (" << next[0] << " and " << next[1]
             << " of " << kLabelsPerRun
             << " found) but: " << ::testing::PrintToString(std::string(file.substr(at, 80)));
  }
  if (next[0] != runs[0].size() || next[1] != runs[1].size())
    return ::testing::AssertionFailure() << "labels missing: " << next[0] << " and " << next[1]
                                         << " of " << kLabelsPerRun << " found";
  return ::testing::AssertionSuccess();
}

// Starts torven in folder with args, without a terminal, its output in outputs' "out-N" and
// "err-N"; the child's pid, or -1.
pid_t StartBatch(const TempFolder& folder, const std::vector<std::string>& args,
                 const TempFolder& outputs, std::size_t n) {
  std::string out = (outputs.Path() / ("out-" + std::to_string(n))).string();
  std::string err = (outputs.Path() / ("err-" + std::to_string(n))).string();
  std::string binary = TorvenBinary();
  std::vector<char*> argv;
  argv.push_back(binary.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int in = open("/dev/null", O_RDONLY);
  int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || outFd < 0 || errFd < 0 || dup2(in, STDIN_FILENO) < 0 ||
      dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0 ||
      chdir(folder.Path().c_str()) != 0)
    _exit(127);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

// The exit status of the child pid, or -1 when it did not exit.
int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct Target {
  const char* what;
  std::vector<std::string> args;  // where the batch prints
  const char* file;
  const char* afterInit;
};

TEST(SharedFilesE2eTest, TwoBatchesIntoOneFileLeaveEveryLabelOfBothWhole) {
  const Target targets[] = {
      {"the operator's .QSL file", {"--to", "qsl"}, "HOME.QSL", kLineEnd},
      {"the folder's capture file", {}, "LPT1.PRN", ""},
  };
  for (const Target& target : targets) {
    SCOPED_TRACE(target.what);
    TempFolder folder;
    TempFolder outputs;
    folder.Write("HOME.USR", kHomeUserText);
    folder.Write("HOME.QSL", "");
    std::array<std::vector<std::string>, 2> records;
    std::array<pid_t, 2> pids{};
    for (std::size_t r = 0; r < kRuns.size(); ++r) {
      folder.Write(kRuns[r].log, LogOf(kRuns[r]));
      records[r] = RecordsOf(kRuns[r], target.afterInit);
    }
    for (std::size_t r = 0; r < kRuns.size(); ++r) {
      std::vector<std::string> args = {"--adif", kRuns[r].log, "--print-queue", "--no-mark"};
      args.insert(args.end(), target.args.begin(), target.args.end());
      pids[r] = StartBatch(folder, args, outputs, r);
      ASSERT_GT(pids[r], 0);
    }
    for (std::size_t r = 0; r < kRuns.size(); ++r)
      EXPECT_EQ(ExitStatus(pids[r]), 0) << outputs.Read("err-" + std::to_string(r));
    EXPECT_TRUE(IsBothRunsWhole(folder.Read(target.file), records));
    for (const auto& run : kRuns) EXPECT_EQ(folder.Read(run.log), LogOf(run));
  }
}

}  // namespace
}  // namespace torven::e2e
