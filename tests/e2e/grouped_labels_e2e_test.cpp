// The batch with several contacts a label, the manager and the card request: the labels in the
// ".QSL" file byte for byte, every contact of them marked sent in the log read back, and the
// progress, the summary and the dry run counting labels and contacts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_child.h"
#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr char kLog[] = "log.adi";
constexpr char kInitLine[] =
    "\x1b@\x1b"
    "0\x12\r\n";  // size C: eight lines per inch, standard font

std::string Record(std::string_view call, std::string_view date, std::string_view time,
                   std::string_view band, std::string_view mode, std::string_view rst,
                   std::string_view more = "<QSL_SENT:1>R") {
  auto field = [](std::string_view name, std::string_view value) {
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
  };
  return field("CALL", call) + field("QSO_DATE", date) + field("TIME_ON", time) +
         field("BAND", band) + field("MODE", mode) + field("RST_SENT", rst) + std::string(more) +
         "<EOR>\r\n";
}

// Five queued contacts and a copy of the first (its twin); Q2BB's card is in by an older record.
std::string Log() {
  return "<ADIF_VER:5>3.1.6<EOH>\r\n" + Record("Q1AA", "20261220", "1405", "20m", "CW", "599") +
         Record("Q2BB", "20261220", "1500", "40m", "SSB", "59") +
         Record("Q1AA", "20261221", "0800", "20m", "CW", "579") +
         Record("Q1AA", "20261219", "2300", "80m", "CW", "599",
                "<QSL_SENT:1>R<QSL_VIA:13>QSL via W3HNK") +
         Record("Q1AA", "20261219", "2200", "15m", "CW", "599") +
         Record("Q2BB", "20261101", "1000", "20m", "SSB", "59", "<QSL_SENT:1>Y<QSL_RCVD:1>Y") +
         Record("Q1AA", "20261220", "1405", "20m", "CW", "599");
}

std::string Overstruck(std::string_view call, std::string_view after = "") {
  std::string under = "\r                " + std::string(call);
  return "To radio :      " + std::string(call) + std::string(after) + under + under + "\r\n";
}

constexpr char kRig[] = "RIG: IC-7300 ANT: DIPOLE\r\n";
constexpr char kPlease[] = "Vy 73 & GL de Ann - DL1ABC PSE QSL\r\n";
constexpr char kThanks[] = "Vy 73 & GL de Ann - DL1ABC TNX QSL\r\n";

// Q1AA's two earliest together, then his third, Q2BB with thanks, the one through the manager.
std::string QslRecords() {
  return kInitLine + Overstruck("Q1AA") + "Confirming 2-way contacts\r\n" +
         "19-12-26  2200Z  21Mc  CW  599\r\n" + "20-12-26  1405Z  14Mc  CW  599\r\n" + kRig +
         kPlease + "\r\n\r\n" +
         // one contact: as ever
         kInitLine + Overstruck("Q1AA") + "Confirming 2-way CW contact\r\n" +
         "21-12-26 at 0800Z on 14Mc  RST 579\r\n" + kRig + kPlease + "\r\n\r\n\r\n" + kInitLine +
         Overstruck("Q2BB") + "Confirming 2-way SSB contact\r\n" +
         "20-12-26 at 1500Z on 7Mc  RST 59\r\n" + kRig + kThanks + "\r\n\r\n\r\n" + kInitLine +
         Overstruck("Q1AA", " via W3HNK") + "Confirming 2-way CW contact\r\n" +
         "19-12-26 at 2300Z on 3.5Mc  RST 599\r\n" + kRig + kPlease + "\r\n\r\n\r\n";
}

std::size_t CountOf(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class GroupedLabelsE2eTest : public ::testing::Test {
 protected:
  GroupedLabelsE2eTest() {
    folder_.Write("HOME.USR", torven::testing::kHomeUserText);
    folder_.Write(kLog, Log());
  }

  TempFolder folder_;
};

const std::vector<std::string> kArgs = {"--adif",           kLog, "--print-queue", "--to",   "qsl",
                                        "--qsos-per-label", "2",  "--pse-tnx",     "--size", "C"};

TEST_F(GroupedLabelsE2eTest, EveryContactOfALabelIsMarkedSentWithItsTwin) {
  BatchChild batch(folder_.Path(), kArgs);
  ASSERT_GT(batch.Pid(), 0);
  EXPECT_EQ(batch.Wait(), 0) << batch.Err();
  EXPECT_EQ(folder_.Read("HOME.QSL"), QslRecords());
  EXPECT_EQ(batch.Err(),
            "left out, line 8  Q1AA: the same contact as line 2, marked sent with it\n"
            "label 1 of 4  Q1AA  (2 contacts)\nlabel 2 of 4  Q1AA\nlabel 3 of 4  Q2BB\n"
            "label 4 of 4  Q1AA\n"
            "4 of 4 labels printed (5 of 5 contacts), marked sent in the log\n");
  // The log read back: the five, the twin and the old record sent, none left queued.
  std::string log = folder_.Read(kLog);
  EXPECT_EQ(CountOf(log, "<QSL_SENT:1>Y"), 7u) << log;
  EXPECT_EQ(CountOf(log, "<QSL_SENT:1>R"), 0u) << log;
  EXPECT_EQ(CountOf(log, "<QSLSDATE:8>"), 6u) << log;
}

// What torven with args prints on its standard output in folder, after it has ended.
std::string StandardOutput(const TempFolder& folder, const std::vector<std::string>& args) {
  std::string command = "cd '" + folder.Path().string() + "' && '" + TorvenBinary() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  std::FILE* pipe = popen((command + " </dev/null").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "popen failed";
    return "";
  }
  std::string out;
  std::array<char, 4096> chunk{};
  while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe))
    out.append(chunk.data(), got);
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

TEST_F(GroupedLabelsE2eTest, ADryRunListsTheLabelsWithTheirContacts) {
  std::vector<std::string> args = kArgs;
  args.emplace_back("--dry-run");
  EXPECT_EQ(StandardOutput(folder_, args),
            "log.adi: 7 records, 5 to print on 4 labels\n"
            "   1  Q1AA           19-12-26  2200  21    CW        599  PSE QSL\n"
            "      Q1AA           20-12-26  1405  14    CW        599\n"
            "   2  Q1AA           21-12-26  0800  14    CW        579  PSE QSL\n"
            "   3  Q2BB           20-12-26  1500  7     SSB       59  TNX QSL\n"
            "   4  Q1AA           19-12-26  2300  3.5   CW        599  via W3HNK  PSE QSL\n"
            "left out, line 8  Q1AA: the same contact as line 2, marked sent with it\n");
  EXPECT_EQ(folder_.Read(kLog), Log());
}

}  // namespace
}  // namespace torven::e2e
