// Narrowing the queue to some calls and days: the records not asked for are neither queued nor
// left out, and the summary says the queue was narrowed.
#include "adif/queue_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adif/qsl_queue.h"
#include "adif_text.h"

namespace torven::testing {
namespace {

using adif::QslQueue;
using adif::QueueFilter;

// By default the record asks for a card on a paper route, so it is queued unless the filter or a
// changed argument keeps it out.
std::string Record(std::string_view call, std::string_view day, std::string_view sent = "R",
                   std::string_view via = "B") {
  return AdifRecordText({{"CALL", call},
                         {"QSO_DATE", day},
                         {"TIME_ON", "1200"},
                         {"BAND", "20m"},
                         {"MODE", "CW"},
                         {"QSL_SENT", sent},
                         {"QSL_SENT_VIA", via}});
}

// An empty list of calls, or a 0 for since or until, sets no limit of that kind.
QslQueue Queue(const std::string& text, QueueFilter filter, bool all = false) {
  return adif::BuildQslQueue(text, adif::ReadAdif(text),
                             {.all = all, .ownCall = "", .filter = std::move(filter)});
}

std::vector<std::string> Calls(const QslQueue& queue) {
  std::vector<std::string> calls;
  for (const adif::QueuedContact& contact : queue.contacts)
    calls.push_back(contact.Entry().HisCall);
  return calls;
}

// The filter acts before the reasons are worked out: K1AC would be left out for its electronic
// route, but it was not asked for and so is not mentioned. "k1ab" matches K1AB, and both of that
// call's contacts are taken.
TEST(QueueFilterTest, TheCallsAskedForAreTheQueueAndTheOthersAreNotLeftOut) {
  const std::string log = Record("K1AA", "20240301") + Record("k1ab", "20240301") +
                          Record("K1AC", "20240301", "R", "E") +  // would be left out
                          Record("K1AD", "20240301") + Record("K1AB", "20240302");
  QslQueue queue = Queue(log, {.calls = {"K1AB", "K1AD"}, .since = 0, .until = 0});
  EXPECT_EQ(Calls(queue), (std::vector<std::string>{"K1AB", "K1AD", "K1AB"}));
  EXPECT_TRUE(queue.leftOut.empty());
  // The summary still counts all five records of the log, not just those the filter lets through.
  EXPECT_EQ(adif::QueueSummary("log.adi", queue),
            "log.adi: 5 records, 3 to print (narrowed by --call)");
  // Unfiltered, K1AC drops out for its route, which leaves four of five, and the note on narrowing
  // is gone.
  EXPECT_EQ(adif::QueueSummary("log.adi", Queue(log, {})), "log.adi: 5 records, 4 to print");
}

// Both end days belong to the range. K1AB on the first day is already sent, so it appears only
// when all is set. The filter still applies then.
TEST(QueueFilterTest, SinceAndUntilTakeTheirOwnDaysAndAllReprintsAmongEveryRecord) {
  const std::string log =
      Record("K1AA", "20240228") + Record("K1AB", "20240229", "Y") + Record("K1AC", "20240301") +
      Record("K1AD", "20240302") +
      AdifRecordText({{"CALL", "K1AE"}, {"TIME_ON", "1200"}, {"QSL_SENT", "R"}});
  QslQueue queued = Queue(log, {.calls = {}, .since = 20240229, .until = 20240301});
  EXPECT_EQ(Calls(queued), (std::vector<std::string>{"K1AC"}));
  EXPECT_TRUE(queued.leftOut.empty());  // nor the record without a date
  QslQueue all = Queue(log, {.calls = {}, .since = 20240229, .until = 20240301}, true);
  EXPECT_EQ(Calls(all), (std::vector<std::string>{"K1AB", "K1AC"}));
  EXPECT_EQ(Calls(Queue(log, {.calls = {}, .since = 20240301, .until = 0})),
            (std::vector<std::string>{"K1AC", "K1AD"}));
  // The note names the options in use; since is 0 here and is not listed.
  EXPECT_EQ(adif::NarrowedNote(Queue(log, {.calls = {"K1AA"}, .since = 0, .until = 20240301})),
            " (narrowed by --call, --until)");
}

// A day becomes the number its eight digits spell, so later days are larger numbers: 20240229 is
// below 20240301.
TEST(QueueFilterTest, ADayIsARealDayOfTheCalendar) {
  struct Case {
    std::string text;
    std::optional<std::uint32_t> day;
  };
  // 2024 is a leap year and 2023 is not, which decides the two 29ths of February. "+2024030" has
  // the right length, but a sign is no digit.
  const std::vector<Case> cases = {
      {"20240229", 20240229},       {"19991231", 19991231},     {"20230229", std::nullopt},
      {"20241301", std::nullopt},   {"20240100", std::nullopt}, {"2024031", std::nullopt},
      {"2024-03-01", std::nullopt}, {"+2024030", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(adif::DayNumber(c.text), c.day) << c.text;
}

}  // namespace
}  // namespace torven::testing
