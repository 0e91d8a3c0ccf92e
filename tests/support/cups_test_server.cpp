// The private CUPS server for tests: configuration in a temporary folder, cupsd and the
// administration tools run by their paths, every wait bounded.
#include "support/cups_test_server.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace torven::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kToolFolder = "/usr/sbin/";
// A filter that copies anything that is not gzip-compressed unchanged: it stands in for the
// printer's own raw path, since cupsd writes nothing for a filterless job on a file: device.
constexpr const char* kPassThroughFilter = "/usr/lib/cups/filter/gziptoany";
constexpr mode_t kFolderMode = 0755;  // the filters run as lp and read the spool and PPD here

constexpr auto kPollInterval = 50ms;
constexpr auto kStartTimeout = 15s;
constexpr auto kJobTimeout = 20s;
constexpr auto kStopTimeout = 5s;
constexpr int kHungBacklog = 16;  // connections the hung listener holds before taking them
constexpr std::string_view kRequestHeaderEnd = "\r\n\r\n";  // ends an HTTP request's header
constexpr const char* kAsideSuffix = ".aside";  // the moved server socket's name ends so
constexpr std::size_t kReadChunk = 4096;

// A printer description whose only filter takes raw jobs through unchanged.
constexpr const char* kRawPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "RAW.PPD"
*Manufacturer: "TORVEN"
*Product: "(Raw)"
*ModelName: "Raw pass-through"
*ShortNickName: "Raw pass-through"
*NickName: "Raw pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
)ppd";

// A paper of a printer description, its size in points.
struct PpdPaper {
  const char* name;
  int width;
  int height;
};
constexpr PpdPaper kLetterPaper{"Letter", 612, 792};
constexpr PpdPaper kA4Paper{"A4", 595, 842};

// The printer description of kRawPpd offering papers, the first of them the default.
std::string PpdWithPapers(const std::string& ppd, std::initializer_list<PpdPaper> papers) {
  std::string first = papers.begin()->name;
  std::string sizes = "*OpenUI *PageSize: PickOne\n*DefaultPageSize: " + first + "\n";
  std::string areas = "*DefaultImageableArea: " + first + "\n";
  std::string dimensions = "*DefaultPaperDimension: " + first + "\n";
  for (const PpdPaper& paper : papers) {
    std::string size = std::to_string(paper.width) + " " + std::to_string(paper.height);
    sizes += "*PageSize " + std::string(paper.name) + ": \"\"\n";
    areas += "*ImageableArea " + std::string(paper.name) + ": \"0 0 " + size + "\"\n";
    dimensions += "*PaperDimension " + std::string(paper.name) + ": \"" + size + "\"\n";
  }
  return ppd + sizes + "*CloseUI: *PageSize\n" + areas + dimensions;
}

// The same printer taking PDF documents: a driver queue, whose filter chain hands them on.
std::string PdfPpd(std::initializer_list<PpdPaper> papers) {
  std::string ppd = kRawPpd;
  std::string_view raw = "application/vnd.cups-raw 0";
  ppd.replace(ppd.find(raw), raw.size(), "application/pdf 0");
  return PpdWithPapers(ppd, papers);
}

bool IsExecutable(const char* path) {
  return access(path, X_OK) == 0;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// The address of the socket at path.
sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

// Whether a client can connect to the socket at path now.
bool SocketAnswers(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = AddressOf(path);
  bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

// Starts path with args, its output going to the log file; the child's id, or -1.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  pid_t pid = -1;
  // A process group of its own: when a test stops the server, the kernel must not wake it with
  // the SIGHUP and SIGCONT it sends to a stopped group that other processes leave orphaned.
  if (posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP) != 0 ||
      posix_spawnattr_setpgroup(&attributes, 0) != 0 ||
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                       O_WRONLY | O_CREAT | O_APPEND, 0644) != 0 ||
      posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) != 0 ||
      posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Whether the child pid has ended, reaping it.
bool Ended(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

std::string CupsTestServer::SkipReason() {
  if (!IsExecutable(kCupsd)) return "no /usr/sbin/cupsd: install cups (tools/deps.sh test)";
  if (geteuid() != 0) return "a private cupsd needs root";
  if (!IsExecutable(kPassThroughFilter)) {
    return std::string("no pass-through filter ") + kPassThroughFilter;
  }
  return "";
}

CupsTestServer::~CupsTestServer() {
  Stop();
  // The test is over: a failed close has nobody left to tell.
  for (const HungConnection& connection : hungConnections_) (void)close(connection.fd);
  if (hungListener_ >= 0) (void)close(hungListener_);
  cupsSetServer(nullptr);
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string CupsTestServer::Start() {
  // A short fixed root keeps the socket path within the limit of a socket address.
  std::string pattern = "/tmp/torven-cups-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return "mkdtemp failed";
  folder_ = pattern;
  socket_ = (folder_ / "cups.sock").string();
  if (chmod(folder_.c_str(), kFolderMode) != 0) return "chmod failed";
  if (!WriteConfig()) return "writing the configuration failed";
  pid_ = Spawn({kCupsd, "-f", "-c", (folder_ / "etc/cupsd.conf").string(), "-s",
                (folder_ / "etc/cups-files.conf").string()},
               folder_ / "log/cupsd.out");
  if (pid_ < 0) return "cupsd did not start";
  if (!WaitForSocket()) return "cupsd did not answer on " + socket_;
  cupsSetServer(socket_.c_str());
  return "";
}

bool CupsTestServer::WriteConfig() {
  for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp", "out"}) {
    std::error_code error;
    if (!fs::create_directory(folder_ / sub, error)) return false;
  }
  std::string root = folder_.string();
  std::string files = "ServerRoot " + root + "/etc\nRequestRoot " + root + "/spool\nCacheDir " +
                      root + "/cache\nStateDir " + root + "/state\nTempDir " + root +
                      "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                      "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                      "/printcap\nFileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n";
  std::string daemon = "Listen " + socket_ +
                       "\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                       "DefaultAuthType None\nLogLevel info\nPreserveJobFiles Yes\n"
                       "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n"
                       "</Limit>\n</Policy>\n";
  return WriteFile(folder_ / "etc/cups-files.conf", files) &&
         WriteFile(folder_ / "etc/cupsd.conf", daemon) &&
         WriteFile(folder_ / "raw.ppd", PpdWithPapers(kRawPpd, {kLetterPaper})) &&
         WriteFile(folder_ / "pdf.ppd", PdfPpd({kA4Paper, kLetterPaper})) &&
         WriteFile(folder_ / "pdf-a4.ppd", PdfPpd({kA4Paper}));
}

bool CupsTestServer::WaitForSocket() {
  for (auto waited = 0ms; waited < kStartTimeout; waited += kPollInterval) {
    if (SocketAnswers(socket_)) return true;
    if (Ended(pid_)) {
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

bool CupsTestServer::Run(std::initializer_list<std::string> args) {
  pid_t pid = Spawn(args, folder_ / "log/tools.out");
  if (pid < 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool CupsTestServer::AddQueue(const std::string& queue, const char* ppd) {
  return Run({std::string(kToolFolder) + "lpadmin", "-h", socket_, "-p", queue, "-E", "-v",
              "file://" + (folder_ / "out" / (queue + ".prn")).string(), "-P",
              (folder_ / ppd).string()});
}

bool CupsTestServer::AddRawQueue(const std::string& queue) {
  return AddQueue(queue, "raw.ppd");
}

bool CupsTestServer::AddPdfQueue(const std::string& queue, PdfPapers papers) {
  return AddQueue(queue, papers == PdfPapers::kA4Only ? "pdf-a4.ppd" : "pdf.ppd");
}

std::vector<std::string> CupsTestServer::JobAttribute(const std::string& queue,
                                                      const std::string& name) const {
  cups_job_t* jobs = nullptr;
  int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  ids.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) ids.push_back(jobs[i].id);
  cupsFreeJobs(count > 0 ? count : 0, jobs);
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> values;
  for (int id : ids) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 name.c_str());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees request
    if (response == nullptr) return {};
    char text[256] = "";
    if (ipp_attribute_t* value = ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO))
      ippAttributeString(value, text, sizeof text);
    ippDelete(response);
    values.emplace_back(text);
  }
  return values;
}

std::vector<std::string> CupsTestServer::JobDocuments() const {
  // The spool keeps job N's first document as dNNNNN-001; the names sort in job order.
  std::vector<fs::path> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder_ / "spool", error)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 1 && name[0] == 'd' && name.ends_with("-001")) names.push_back(entry.path());
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> documents;
  documents.reserve(names.size());
  for (const fs::path& name : names) {
    documents.push_back(ReadWholeFile(name));
  }
  return documents;
}

bool CupsTestServer::SetDefault(const std::string& queue) {
  return Run({std::string(kToolFolder) + "lpadmin", "-h", socket_, "-d", queue});
}

bool CupsTestServer::Admin(const std::string& tool, const std::string& queue) {
  return Run({std::string(kToolFolder) + tool, "-h", socket_, queue});
}

bool CupsTestServer::WaitUntilIdle(const std::string& queue) {
  for (auto waited = 0ms; waited < kJobTimeout; waited += kPollInterval) {
    cups_job_t* jobs = nullptr;
    int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(active > 0 ? active : 0, jobs);
    if (active == 0 && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) return true;
    if (active < 0) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

int CupsTestServer::CompletedJobs(const std::string& queue) {
  cups_job_t* jobs = nullptr;
  int done = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
  cupsFreeJobs(done > 0 ? done : 0, jobs);
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) return -1;
  return done;
}

std::string CupsTestServer::OutputOf(const std::string& queue) const {
  return ReadWholeFile(folder_ / "out" / (queue + ".prn"));
}

bool CupsTestServer::Freeze(bool frozen) {
  return pid_ >= 0 && kill(pid_, frozen ? SIGSTOP : SIGCONT) == 0;
}

bool CupsTestServer::Hang() {
  if (hungListener_ >= 0) return true;
  if (rename(socket_.c_str(), (socket_ + kAsideSuffix).c_str()) != 0) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = AddressOf(socket_);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, kHungBacklog) != 0) {
    (void)close(fd);  // the failed bind or listen is what the caller learns of
    return false;
  }
  hungListener_ = fd;
  return true;
}

bool CupsTestServer::TookUnansweredRequest() {
  if (hungListener_ < 0) return false;
  for (;;) {
    int fd = accept4(hungListener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      break;
    }
    hungConnections_.push_back({fd, {}});
  }
  bool whole = false;
  for (HungConnection& connection : hungConnections_) {
    char chunk[kReadChunk];
    ssize_t got = 0;
    // Ends at the client's close, once nothing more waits, or at an error; the connection stays
    // open all the same, as a hung server would hold it.
    while ((got = recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0)
      connection.received.append(chunk, static_cast<std::size_t>(got));
    whole = whole || connection.received.find(kRequestHeaderEnd) != std::string::npos;
  }
  return whole;
}

void CupsTestServer::Stop() {
  if (pid_ < 0) return;
  (void)Freeze(false);  // a frozen server could not act on the request to stop
  if (kill(pid_, SIGTERM) == 0) {
    for (auto waited = 0ms; waited < kStopTimeout; waited += kPollInterval) {
      if (Ended(pid_)) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(kPollInterval);
    }
    // It ignored the request to stop; nothing else it holds is shared, so kill it.
    (void)kill(pid_, SIGKILL);
  }
  int status = 0;
  // Failing only for a child that is reaped already.
  (void)waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace torven::testing
