// The CUPS queue port: the status of queue states, one raw job per label on a private cupsd,
// and queues or servers that cannot take the job.
#include "printers/cups_port.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printers/port_binding.h"
#include "support/cups_test_server.h"

namespace torven::testing {
namespace {

// Drives a CUPS queue port without a server and then against a private one. Bytes given to
// PrintByte before an open wait in the port and lead the next job, followed by what Write adds.
// Close is the step that hands the job over, so a dead server or a refusing queue shows up there
// as EIO, not in the calls before it. Status and Failure can be asked at any of these stages, and
// with nothing collected Close makes no job.
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kInitReset = 0x40;      // ESC @
constexpr std::uint8_t kInitCondensed = 0x0F;  // SI

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Hands the printer initialisation to port one byte at a time, as the BIOS service does.
void SendInit(PrinterPort& port) {
  // Each byte must be accepted even when no server answers, because nothing is sent before Close.
  for (std::uint8_t byte : {kEsc, kInitReset, kInitCondensed}) EXPECT_EQ(port.PrintByte(byte), 0);
}

// The state is a plain int so that a row can hold 0, which is no IPP printer state.
struct QueueCase {
  int state;
  bool accepting;
  std::uint8_t status;
  const char* what;
};

TEST(QueueStatusTest, ReadyOnlyWhenRunningAndAcceptingJobs) {
  // Two conditions must hold together: the queue is idle or processing, and it accepts jobs. A
  // state that is not recognised counts as offline, so an odd answer never passes for ready.
  const QueueCase cases[] = {
      {IPP_PSTATE_IDLE, true, kStatusReady, "idle"},
      {IPP_PSTATE_PROCESSING, true, kStatusReady, "printing another job"},
      {IPP_PSTATE_STOPPED, true, kStatusQueueOffline, "stopped"},
      {IPP_PSTATE_IDLE, false, kStatusQueueOffline, "idle, rejecting jobs"},
      {IPP_PSTATE_PROCESSING, false, kStatusQueueOffline, "printing, rejecting jobs"},
      {IPP_PSTATE_STOPPED, false, kStatusQueueOffline, "stopped and rejecting"},
      {0, true, kStatusQueueOffline, "unknown state"},
  };
  for (const QueueCase& c : cases) {
    EXPECT_EQ(QueueStatus(c.state, c.accepting), c.status) << c.what;
  }
}

// libcups pointed at a server socket that does not exist.
class UnreachableServerTest : public ::testing::Test {
 protected:
  // libcups takes a server name that begins with a slash as the path of a local socket, so no
  // network lookup is involved.
  UnreachableServerTest() { cupsSetServer("/nonexistent-torven-folder/cups.sock"); }
  // The server setting belongs to libcups and not to the port, so without this reset it would leak
  // into later tests in the same process.
  ~UnreachableServerTest() override { cupsSetServer(nullptr); }
};

TEST_F(UnreachableServerTest, IsNotReadyAndFailsTheJobWithoutEndingTheProgram) {
  // The empty name stands for the default destination, which needs a server just as a named queue
  // does.
  for (std::string_view queue : {"EPSON", ""}) {
    CupsPort port(queue);
    EXPECT_EQ(port.Status(), kStatusQueueUnreachable) << queue;
    EXPECT_EQ(port.Failure(), port.Target() + ": the CUPS server cannot be reached");
    SendInit(port);
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(Bytes("LABEL\r\n")), 0);
    EXPECT_EQ(port.Close(), EIO) << queue;
  }
}

TEST_F(UnreachableServerTest, EmptyOpenAndCloseAsksForNoJob) {
  CupsPort port("EPSON");
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Close(), 0);  // a job would have failed with EIO
  // The port is closed again after the empty job, so both a write and a second close are refused.
  EXPECT_EQ(port.Write(Bytes("x")), EBADF);
  EXPECT_EQ(port.Close(), EBADF);
}

TEST_F(UnreachableServerTest, BytesOfAFailedJobAreNotResent) {
  CupsPort port("EPSON");
  SendInit(port);
  ASSERT_EQ(port.Open(), 0);
  // The three waiting bytes are enough to make a job although nothing was written after the open.
  EXPECT_EQ(port.Close(), EIO);
  ASSERT_EQ(port.Open(), 0);
  // A result of 0 shows that the failed close dropped the bytes. Had they been kept, this close
  // would have tried another job and returned EIO again.
  EXPECT_EQ(port.Close(), 0);
}

// A private cupsd with the raw queue kQueue.
class CupsServerTest : public ::testing::Test {
 protected:
  static constexpr const char* kQueue = "LABELS";

  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can rely
    // on a started server with its queue.
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddRawQueue(kQueue));
  }

  // GoogleTest builds a new fixture for each test, so job counts and queue settings do not carry
  // over.
  CupsTestServer server_;
};

// Bytes a text filter would change: bare CR, form feed, NUL, Ctrl+Z, CP437 graphics, no final LF.
constexpr std::string_view kLabelText =
    "\x1B"
    "E DL1ABC\r DL1ABC\r\n"
    "\x0C\x00\x1A\xB0\xDB\xFF"
    "73 ES 55";
// These are the same three bytes that SendInit sends, '@' being 0x40, and the two must stay in
// step because the output is compared with this text.
constexpr std::string_view kInitText = "\x1B@\x0F";

TEST_F(CupsServerTest, OneLabelReachesTheQueueAsOneUnchangedRawJob) {
  CupsPort port(kQueue);
  EXPECT_EQ(port.Status(), kStatusReady);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Close(), 0);  // nothing written: no job

  SendInit(port);
  ASSERT_EQ(port.Open(), 0);
  // The text is cut after five bytes to show that two writes still end up in one job.
  EXPECT_EQ(port.Write(Bytes(kLabelText.substr(0, 5))), 0);
  EXPECT_EQ(port.Write(Bytes(kLabelText.substr(5))), 0);
  EXPECT_EQ(port.Close(), 0);

  // cupsd works through its jobs in its own time, so counts and output mean something only once
  // the queue is idle.
  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.CompletedJobs(kQueue), 1);
  EXPECT_EQ(server_.OutputOf(kQueue), std::string(kInitText) + std::string(kLabelText));
}

TEST_F(CupsServerTest, DefaultDestinationTakesTheLabelOfThePortItIsBoundTo) {
  ASSERT_TRUE(server_.SetDefault(kQueue));
  std::unique_ptr<PrinterPort> port = MakePrinterPort("cups:");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->Target(), "cups:");
  EXPECT_EQ(port->Status(), kStatusReady);
  SendInit(*port);
  ASSERT_EQ(port->Open(), 0);
  EXPECT_EQ(port->Write(Bytes("DL1ABC\r\n")), 0);
  EXPECT_EQ(port->Write(Bytes("73")), 0);
  EXPECT_EQ(port->Close(), 0);

  ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
  EXPECT_EQ(server_.CompletedJobs(kQueue), 1);
  EXPECT_EQ(server_.OutputOf(kQueue), std::string(kInitText) + "DL1ABC\r\n73");
}

TEST_F(CupsServerTest, StoppedOrRejectingQueueIsNotReady) {
  CupsPort port(kQueue);
  // A disabled queue stops printing but still takes jobs, while a rejecting one refuses new jobs.
  // Enabling it in between lets each condition be seen alone.
  ASSERT_TRUE(server_.Admin("cupsdisable", kQueue));
  EXPECT_EQ(port.Status(), kStatusQueueOffline);
  EXPECT_EQ(port.Failure(), port.Target() + ": the queue is stopped or refuses jobs");
  ASSERT_TRUE(server_.Admin("cupsenable", kQueue));
  EXPECT_EQ(port.Status(), kStatusReady);
  EXPECT_EQ(port.Failure(), "");
  ASSERT_TRUE(server_.Admin("cupsreject", kQueue));
  EXPECT_EQ(port.Status(), kStatusQueueOffline);

  SendInit(port);
  ASSERT_EQ(port.Open(), 0);
  EXPECT_EQ(port.Write(Bytes("LABEL\r\n")), 0);
  // Here the server does answer, but the queue turns the job down, and that too is reported as
  // EIO.
  EXPECT_EQ(port.Close(), EIO);
  EXPECT_EQ(server_.CompletedJobs(kQueue), 0);

  CupsPort unknown("NOSUCH");
  // A missing queue has the same status as a missing server; only the Failure text tells them
  // apart.
  EXPECT_EQ(unknown.Status(), kStatusQueueUnreachable);
  EXPECT_EQ(unknown.Failure(), "cups:NOSUCH: the CUPS server has no such queue");
}

// A server that hangs while a job goes out and goes on once the port has given up: the request
// cut short makes no job, none held waiting for a document that will never come, and one that
// reached the socket whole is not printed behind the port's back.
TEST_F(CupsServerTest, AJobGivenUpOnAHungServerLeavesNoJobBehind) {
  const std::string larger(8u << 20, 'x');  // more than the socket takes while the server hangs
  for (std::string_view given : {kLabelText, std::string_view(larger)}) {
    SCOPED_TRACE(given.size());
    CupsPort port(kQueue);
    ASSERT_EQ(port.Status(), kStatusReady);
    ASSERT_TRUE(server_.Freeze(true));
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(Bytes(given)), 0);
    EXPECT_EQ(port.Close(), EIO);
    ASSERT_TRUE(server_.Freeze(false));
    // A later job done proves the server has read what the given-up one left on its socket.
    ASSERT_EQ(port.Open(), 0);
    EXPECT_EQ(port.Write(Bytes("LATER")), 0);
    EXPECT_EQ(port.Close(), 0);
    ASSERT_TRUE(server_.WaitUntilIdle(kQueue));
    EXPECT_EQ(server_.OutputOf(kQueue), "LATER");
  }
  EXPECT_EQ(server_.JobAttribute(kQueue, "job-state"),
            (std::vector<std::string>{"completed", "completed"}));
}

}  // namespace
}  // namespace torven::testing
