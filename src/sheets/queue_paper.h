// Whether a CUPS queue can take the paper of a sheet, by the media the queue says it supports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sheets/media_name.h"
#include "sheets/sheet_geometry.h"

namespace torven {

// The sizes a queue can print on, from one side's least to its most, in millimetres: one size
// when they are equal.
struct PaperRange {
  PaperSize least;
  PaperSize most;
};

// What a queue reports of its paper.
struct QueueMedia {
  std::vector<std::string> names;  // media-supported, custom_min_ and custom_max_ included
  std::vector<PaperRange> sizes;   // media-size-supported
};

/// Whether a queue reporting media can take page, either way up, within kPaperToleranceMm: a
/// size it names, one within its custom range or a range of media-size-supported. True too when
/// it reports no size that can be read, as nothing then says it cannot.
bool TakesPaper(const QueueMedia& media, PaperSize page);

/// The media the server reports for queue ("" the default destination); nullopt when libcups is
/// missing or the server cannot be reached, does not answer in time or knows no such queue, and
/// without asking when it left the last question unanswered.
std::optional<QueueMedia> AskQueueMedia(const std::string& queue);

/// Why target (a queue's port, as the user named it) reporting media cannot print sheet, naming
/// the sheet's paper and the first of those the queue takes; "" when TakesPaper.
std::string PaperRefusal(const QueueMedia& media, const SheetGeometry& sheet,
                         const std::string& target);

/// PaperRefusal for what the server reports of queue; "" too when it cannot be asked now.
std::string QueuePaperProblem(const std::string& queue, const SheetGeometry& sheet,
                              const std::string& target);

}  // namespace torven
