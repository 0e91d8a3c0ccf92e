// A queue's media asked over the bounded connection, and a sheet's page compared with them.
#include "sheets/queue_paper.h"

#include <string_view>

#include "printers/cups_connection.h"

namespace torven {

namespace {

// Decides whether a sheet's page can be printed on a queue and words the refusal when it cannot.
// QueuePaperProblem joins the steps: AskQueueMedia turns two IPP attributes into size names and
// millimetre ranges, and PaperRefusal hands these to TakesPaper. An empty string means there is no
// objection. Missing knowledge counts the same way: a server that cannot be asked gives nullopt,
// and a queue without one readable size is taken to accept the page.
constexpr const char* kMediaSupported = "media-supported";
constexpr const char* kMediaSizeSupported = "media-size-supported";
constexpr const char* kWidthMember = "x-dimension";
constexpr const char* kHeightMember = "y-dimension";
constexpr double kMmPerIppUnit = 0.01;  // media-size-supported counts hundredths of a millimetre
// The names of the least and the most size a queue taking custom sizes takes.
constexpr std::string_view kCustomLeast = "custom_min_";
constexpr std::string_view kCustomMost = "custom_max_";
constexpr std::size_t kNamesTold = 8;  // a refusal's list: enough to choose a sheet by

// The tolerance widens both ends, so a single size, whose least equals its most, still matches a
// page a rounding step away.
bool Within(double value, double least, double most) {
  return value >= least - kPaperToleranceMm && value <= most + kPaperToleranceMm;
}

// Tries the page upright, then turned, with both sides held to their own range each time. Against
// 210 to 210 by 297 to 297, a page of 297 x 210 fails the first test and passes the second.
bool InRange(const PaperRange& range, PaperSize page) {
  auto fits = [&](double width, double height) {
    return Within(width, range.least.width, range.most.width) &&
           Within(height, range.least.height, range.most.height);
  };
  return fits(page.width, page.height) || fits(page.height, page.width);
}

// One side of a media-size-supported value as its least and most: an integer or a range.
bool ReadSide(ipp_t* size, const char* member, double& least, double& most) {
  const CupsLibrary& cups = Cups();
  ipp_attribute_t* side = cups.ippFindAttribute(size, member, IPP_TAG_ZERO);
  if (side == nullptr) return false;
  // An integer of 21000 gives 210 mm at both ends; a range of 7620 to 21590 gives 76.2 to 215.9
  // mm. With another tag the outputs stay untouched and the caller drops the size.
  switch (cups.ippGetValueTag(side)) {
    case IPP_TAG_INTEGER:
      least = most = cups.ippGetInteger(side, 0) * kMmPerIppUnit;
      return true;
    case IPP_TAG_RANGE: {
      int upper = 0;
      least = cups.ippGetRange(side, 0, &upper) * kMmPerIppUnit;
      most = upper * kMmPerIppUnit;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool TakesPaper(const QueueMedia& media, PaperSize page) {
  bool readable = false;
  std::optional<PaperSize> customLeast;
  std::optional<PaperSize> customMost;
  for (const std::string& name : media.names) {
    std::optional<PaperSize> size = MediaNameSize(name);
    if (!size) continue;
    readable = true;
    // The two custom names are bounds, not sizes on offer, so they are kept aside until the loop
    // has seen both, in whichever order they come.
    if (name.starts_with(kCustomLeast))
      customLeast = size;
    else if (name.starts_with(kCustomMost))
      customMost = size;
    else if (SamePaper(*size, page))
      return true;
  }
  if (customLeast && customMost && InRange({*customLeast, *customMost}, page)) return true;
  for (const PaperRange& range : media.sizes)
    if (InRange(range, page)) return true;
  // Nothing matched by now. One readable name, even a lone custom bound, or one range is enough to
  // make that a refusal.
  return !readable && media.sizes.empty();
}

std::optional<QueueMedia> AskQueueMedia(const std::string& queue) {
  if (CupsServerLeftUnanswered()) return std::nullopt;
  CupsConnection connection;
  if (connection.get() == nullptr) return std::nullopt;
  std::string name = ResolveQueue(connection, queue);
  if (name.empty()) return std::nullopt;
  IppPtr response = AskPrinterAttributes(connection, name, {kMediaSupported, kMediaSizeSupported});
  if (!response) return std::nullopt;
  const CupsLibrary& cups = Cups();
  QueueMedia media;
  // An attribute the queue does not report leaves its list empty and is no failure. Names are
  // copied into media, which outlives the response.
  if (ipp_attribute_t* names =
          cups.ippFindAttribute(response.get(), kMediaSupported, IPP_TAG_ZERO)) {
    for (int i = 0; i < cups.ippGetCount(names); ++i)
      if (const char* text = cups.ippGetString(names, i, nullptr)) media.names.emplace_back(text);
  }
  if (ipp_attribute_t* sizes =
          cups.ippFindAttribute(response.get(), kMediaSizeSupported, IPP_TAG_BEGIN_COLLECTION)) {
    for (int i = 0; i < cups.ippGetCount(sizes); ++i) {
      ipp_t* size = cups.ippGetCollection(sizes, i);
      PaperRange range;
      // A size counts only when both sides could be read; a half-read range is dropped with this
      // pass of the loop.
      if (size != nullptr && ReadSide(size, kWidthMember, range.least.width, range.most.width) &&
          ReadSide(size, kHeightMember, range.least.height, range.most.height))
        media.sizes.push_back(range);
    }
  }
  return media;
}

std::string PaperRefusal(const QueueMedia& media, const SheetGeometry& sheet,
                         const std::string& target) {
  PaperSize page{sheet.pageWidth, sheet.pageHeight};
  if (TakesPaper(media, page)) return "";
  std::string refusal = target + " cannot take the paper of sheet " + sheet.name + " (" +
                        MediaName(page) + "): it takes ";
  // Without names the refusal must have come from the ranges, for which there is no name to list.
  if (media.names.empty()) return refusal + "other sizes only";
  for (std::size_t i = 0; i < media.names.size() && i < kNamesTold; ++i)
    refusal += (i == 0 ? "" : ", ") + media.names[i];
  // With 11 names the first 8 are listed, then "and 3 more".
  if (media.names.size() > kNamesTold)
    refusal += " and " + std::to_string(media.names.size() - kNamesTold) + " more";
  return refusal;
}

std::string QueuePaperProblem(const std::string& queue, const SheetGeometry& sheet,
                              const std::string& target) {
  std::optional<QueueMedia> media = AskQueueMedia(queue);
  return media ? PaperRefusal(*media, sheet, target) : "";
}

}  // namespace torven
