// A private CUPS server for tests: its own cupsd on a socket in a temporary folder, raw and PDF
// queues that write each job's bytes to a file, and libcups pointed at it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace torven::testing {

class CupsTestServer {
 public:
  // Why no private server can run here (no cupsd, not root, no pass-through filter); "" if one can.
  static std::string SkipReason();

  CupsTestServer() = default;
  // Stops the server by its process id, points libcups back at its default and removes the
  // folder.
  ~CupsTestServer();
  CupsTestServer(const CupsTestServer&) = delete;
  CupsTestServer& operator=(const CupsTestServer&) = delete;

  // Starts cupsd and waits (bounded) until its socket answers, then points libcups at it; "" or
  // what went wrong.
  std::string Start();
  // Adds an enabled queue that passes raw jobs unchanged into OutputOf(queue); false on failure.
  bool AddRawQueue(const std::string& queue);
  // The papers a PDF queue's printer description offers.
  enum class PdfPapers { kA4AndLetter, kA4Only };
  // Adds an enabled driver queue that takes application/pdf jobs on papers and writes each
  // document unchanged into OutputOf(queue); false on failure.
  bool AddPdfQueue(const std::string& queue, PdfPapers papers = PdfPapers::kA4AndLetter);
  // The value of the job attribute name of every job queue was given, in the order of the jobs,
  // as libcups writes it ("" for a job without it); empty when the server cannot tell.
  std::vector<std::string> JobAttribute(const std::string& queue, const std::string& name) const;
  // The documents of every job the server took, in the order it took them, kept after the jobs
  // ended.
  std::vector<std::string> JobDocuments() const;
  // Makes queue the server's default destination; false on failure.
  bool SetDefault(const std::string& queue);
  // Runs one of the CUPS administration tools (cupsdisable, cupsreject, cupsenable, cupsaccept)
  // on queue; false when it fails.
  bool Admin(const std::string& tool, const std::string& queue);
  // Waits (bounded) until queue has no pending or printing job; false on time-out or error.
  bool WaitUntilIdle(const std::string& queue);
  // The number of jobs on queue that completed, or -1 when the server cannot tell.
  int CompletedJobs(const std::string& queue);
  // The bytes the last job on queue wrote.
  std::string OutputOf(const std::string& queue) const;
  // Stops the server process where it stands (SIGSTOP), a server that hangs, or lets it go on
  // (SIGCONT); false when the signal cannot be sent.
  bool Freeze(bool frozen);
  // Hangs for good, as a server that takes connections and requests and never answers: the
  // server's socket is moved aside and a listener of the test's own takes its path; false when
  // that fails.
  bool Hang();
  // Whether a whole request has come in since Hang, taking the connections waiting and reading
  // what they carry without blocking; nothing is answered, no connection closed.
  bool TookUnansweredRequest();
  // The socket the server listens on.
  const std::string& Socket() const { return socket_; }

 private:
  bool WriteConfig();
  bool WaitForSocket();
  bool Run(std::initializer_list<std::string> args);
  bool AddQueue(const std::string& queue, const char* ppd);
  void Stop();

  // A connection to the hung listener and what it carried.
  struct HungConnection {
    int fd;
    std::string received;
  };

  std::filesystem::path folder_;
  std::string socket_;
  pid_t pid_ = -1;
  int hungListener_ = -1;
  std::vector<HungConnection> hungConnections_;
};

}  // namespace torven::testing
